import type { App } from 'vue'

// The toolkit parts the first screens (sign-in, setup) do not draw: the tooltip directive. They load once, after the first screen is drawn or earlier
// when something that needs them comes first (another screen, a toast, the update dialog).
let app: App | null = null
let loading: Promise<void> | null = null

/** The application the later parts are installed into; called once at start-up. */
export function deferToolkitParts(target: App): void {
  app = target
}

export function loadFullToolkit(): Promise<void> {
  loading ??= import('primevue/tooltip').then((tooltip) => {
    app?.directive('tooltip', tooltip.default)
  })
  return loading
}
