import type { App } from 'vue'

// The Vl components are registered by name for every screen but sign-in and setup, which import
// what they draw: the table of them (vl-components.ts) is not part of the first screen. It is
// registered before any other screen is drawn (startup/first-screen.ts), in one step.
let app: App | null = null
let loading: Promise<void> | null = null

/** The application the components are registered in; called once at start-up. */
export function deferVlComponents(target: App): void {
  app = target
}

export function loadVlComponents(): Promise<void> {
  const target = app
  if (!target) return Promise.reject(new Error('the Vl components have no application'))
  // A failed fetch may be retried by the next screen.
  loading ??= import('./vl-components').then(
    ({ registerVlComponents }) => registerVlComponents(target),
    (error: unknown) => {
      loading = null
      throw error
    },
  )
  return loading
}
