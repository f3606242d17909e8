import { definePreset } from '@primeuix/themes'
import Aura from '@primeuix/themes/aura'
import { lowerColorFunctions } from './lower-color-functions'

// The toolkit's colour preset: the brand blue scale as primary; dark mode follows the "dark" class.
// Rewritten for the host's Chromium 102 (see lower-color-functions.ts).

// Coloured buttons in the light theme: the toolkit draws white on (or text in) the 500 shade, below
// 4.5:1 for every hue; the 700 shade reaches it. The dark theme's shades already do.
const SEVERITY_HUES = {
  info: 'sky',
  success: 'green',
  warn: 'orange',
  help: 'purple',
  danger: 'red',
}
const shade = (hue: string, light: number, dark: number) =>
  `light-dark({${hue}.${light}}, {${hue}.${dark}})`
const severityButtons = Object.fromEntries(
  (['root', 'outlined', 'text'] as const).map((variant) => [
    variant,
    Object.fromEntries(
      Object.entries(SEVERITY_HUES).map(([severity, hue]) => [
        severity,
        variant === 'root'
          ? {
              background: shade(hue, 700, 400),
              hoverBackground: shade(hue, 800, 300),
              activeBackground: shade(hue, 900, 200),
              borderColor: shade(hue, 700, 400),
              hoverBorderColor: shade(hue, 800, 300),
              activeBorderColor: shade(hue, 900, 200),
            }
          : { color: shade(hue, 700, 400) },
      ]),
    ),
  ]),
)

// Toast titles in the light theme: the toolkit's 600 shades on their pale toast reach 2.8–4.4:1;
// one shade darker (two for yellow) reaches 4.5:1. In the dark theme the red 500 title reaches
// only 4.35:1 on its toast; one shade lighter passes. The other dark shades are kept.
const toastTitles = {
  info: { color: shade('blue', 700, 500) },
  success: { color: shade('green', 700, 500) },
  warn: { color: shade('yellow', 800, 500) },
  error: { color: shade('red', 700, 400) },
}

// Message text in the light theme: the same pale backgrounds as the toasts, so the same shades.
const messageText = toastTitles

// The brand tokens, on every component: the brand blue scale as primary (500 is the brand colour,
// 7.9:1 with white text, the light theme's primary; 400 is the dark theme's, 7:1 with its dark
// text) and the coloured buttons above.
export const brandTokens = {
  semantic: {
    primary: {
      50: '#eef4fe',
      100: '#dce8fc',
      200: '#c0d7fb',
      300: '#9bc0fa',
      400: '#6ea3f7',
      500: '#1a4fa0',
      600: '#17468e',
      700: '#143c7a',
      800: '#103163',
      900: '#0c254b',
      950: '#081a36',
    },
  },
  components: { button: severityButtons, toast: toastTitles, message: messageText },
}

// Installed once and whole (startup/full-toolkit.ts), never swapped: replacing a smaller preset
// with the full one later (usePreset) left overlays drawn without their surface colours.
export const VelkorPreset = lowerColorFunctions(definePreset(Aura, brandTokens))

export const primeVueOptions = {
  theme: {
    preset: VelkorPreset,
    options: {
      darkModeSelector: '.dark',
      cssLayer: { name: 'primevue', order: 'primevue, app' },
    },
  },
}
