import type { App } from 'vue'

// The sign-in and setup screens are drawn without the component toolkit. Everything else the
// toolkit needs (its configuration with the whole theme preset, the toast and confirmation
// services, the tooltip directive and the icon font) is installed here once, in one step, and
// awaited before any other screen, the toast area or the update dialog is drawn — so whatever
// comes first after sign-in already has every component's tokens. It is also fetched as soon as
// the first screen is drawn, while the user reads it.
let app: App | null = null
let loading: Promise<void> | null = null

/** The application the toolkit is installed into; called once at start-up. */
export function deferToolkitParts(target: App): void {
  app = target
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

export function loadFullToolkit(): Promise<void> {
  if (!app) return Promise.reject(new Error('the toolkit has no application to install into'))
  // A failed fetch (a chunk that could not be read) may be retried by the next screen.
  loading ??= install(app).catch((error: unknown) => {
    loading = null
    throw error
  })
  return loading
}
