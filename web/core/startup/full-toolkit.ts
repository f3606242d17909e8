import type { App } from 'vue'
import { loadOnce } from './load-once'

// The sign-in and setup screens are drawn without the component toolkit. Everything else the
// toolkit needs (its configuration with the whole theme preset, the toast and confirmation
// services, the tooltip directive and the icon font) is installed here once, in one step, and
// awaited before any other screen, the toast area or the update dialog is drawn — so whatever
// comes first after sign-in already has every component's tokens.
//
// A page left on one of those screens never loads it: the toolkit's code, theme and styles are
// about a tenth of an idle window's memory. The fetch made after the first screen waits for the
// page's first key or pointer press, which comes well before sign-in is sent, so the next screen
// rarely waits for it. Anything that needs the toolkit (another screen, a toast, the update
// dialog) loads it at once.
let app: App | null = null
let used = false
const waiting: Array<() => void> = []

const USE_EVENTS = ['keydown', 'pointerdown', 'submit'] as const

function pageUsed(): void {
  if (used) return
  used = true
  for (const type of USE_EVENTS) document.removeEventListener(type, pageUsed, true)
  for (const resume of waiting.splice(0)) resume()
}

/** The application the toolkit is installed into; called once at start-up. */
export function deferToolkitParts(target: App): void {
  app = target
  for (const type of USE_EVENTS) document.addEventListener(type, pageUsed, true)
}

async function install(target: App): Promise<void> {
  const [config, confirmation, toast, tooltip, preset] = await Promise.all([
    import('primevue/config'),
    import('primevue/confirmationservice'),
    import('primevue/toastservice'),
    import('primevue/tooltip'),
    import('@/core/theme/preset'),
    import('primeicons/primeicons.css'),
  ])
  target.use(config.default, preset.primeVueOptions)
  target.use(confirmation.default)
  target.use(toast.default)
  target.directive('tooltip', tooltip.default)
}

// A failed fetch (a chunk that could not be read) may be retried by the next screen.
let started = false
const installOnce = loadOnce(() => {
  started = true
  return install(app as App)
})

/** Installs the toolkit now, or (for a fetch ahead of need) at the page's first use. */
export function loadFullToolkit(when: 'now' | 'on-first-use' = 'now'): Promise<void> {
  if (!app) return Promise.reject(new Error('the toolkit has no application to install into'))
  if (started || used || when === 'now') return installOnce()
  return new Promise<void>((resolve) => waiting.push(resolve)).then(installOnce)
}
