import type { ComponentPublicInstance } from 'vue'
import { loadPage } from './page'

/** Code shown on the error screen when the UI runtime gives no location. */
export const UNKNOWN_LOCATION = 'vue-component'

/** Any error thrown while a screen renders or handles an event leads to the error screen. */
export function componentErrorHandler(
  error: unknown,
  _instance: ComponentPublicInstance | null,
  info: string,
): void {
  const message = error instanceof Error ? error.message : String(error)
  console.error('[Velkor] Component error in', info || UNKNOWN_LOCATION, error)
  const code = info || UNKNOWN_LOCATION
  try {
    loadPage(`/error?msg=${encodeURIComponent(message)}&code=${encodeURIComponent(code)}`)
  } catch {
    window.__velkor_triggerCrashOverlay?.(message, code)
  }
}
