import type { App } from 'vue'
import { loadOnce } from '@/core/startup/load-once'

// The Vl components are registered by name for every screen but sign-in and setup, which import
// what they draw: the table of them (vl-components.ts) is not part of the first screen. It is
// registered before any other screen is drawn (startup/first-screen.ts), in one step.
let app: App | null = null

/** The application the components are registered in; called once at start-up. */
export function deferVlComponents(target: App): void {
  app = target
}

// A failed fetch may be retried by the next screen.
const registerOnce = loadOnce(() =>
  import('./vl-components').then(({ registerVlComponents }) => registerVlComponents(app as App)),
)

export function loadVlComponents(): Promise<void> {
  if (!app) return Promise.reject(new Error('the Vl components have no application'))
  return registerOnce()
}
