import { definePreset } from '@primeuix/themes'
import Aura from '@primeuix/themes/aura'
import { lowerColorFunctions } from './lower-color-functions'

// The toolkit's colour preset: the brand blue as primary; dark mode follows the "dark" class.
// Rewritten for the host's Chromium 102 (see lower-color-functions.ts).
export const VelkorPreset = lowerColorFunctions(
  definePreset(Aura, {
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
  }),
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
