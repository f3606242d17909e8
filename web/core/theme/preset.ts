import { definePreset } from '@primeuix/themes'
import AuraBase from '@primeuix/themes/aura/base'
import button from '@primeuix/themes/aura/button'
import inputtext from '@primeuix/themes/aura/inputtext'
import tag from '@primeuix/themes/aura/tag'
import { lowerColorFunctions } from './lower-color-functions'

// The toolkit's colour preset: the brand blue as primary; dark mode follows the "dark" class.
// Rewritten for the host's Chromium 102 (see lower-color-functions.ts).
export const brandTokens = {
  semantic: {
    primary: {
      50: '{blue.50}',
      100: '{blue.100}',
      200: '{blue.200}',
      300: '{blue.300}',
      400: '{blue.400}',
      500: '{blue.500}',
      600: '{blue.600}',
      700: '{blue.700}',
      800: '{blue.800}',
      900: '{blue.900}',
      950: '{blue.950}',
    },
  },
}

// Start-up carries only the tokens of the components the sign-in and setup screens draw; every
// other component's tokens arrive with full-preset.ts before any other screen is shown.
export const firstScreenComponents = { button, inputtext, tag }

export const VelkorPreset = lowerColorFunctions(
  definePreset({ ...AuraBase, components: firstScreenComponents }, brandTokens),
)

export const primeVueOptions = {
  theme: {
    preset: VelkorPreset,
    options: {
      darkModeSelector: '.dark',
      cssLayer: { name: 'primevue', order: 'primevue, app' },
    },
  },
}
