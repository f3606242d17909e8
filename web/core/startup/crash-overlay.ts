// Last-resort error handling that needs nothing but the page's own markup: the crash overlay
// and the two global listeners. The overlay's buttons are wired by the page's inline script.

const UNKNOWN_ERROR = 'An unknown error occurred. The application cannot continue.'

export function triggerCrashOverlay(message: string, context?: string): void {
  const overlay = document.getElementById('vl-crash-overlay')
  const messageLine = document.getElementById('vl-crash-msg')
  if (!overlay || !messageLine) return
  messageLine.textContent = message || UNKNOWN_ERROR
  const contextLine = document.getElementById('vl-crash-info')
  if (context && contextLine) {
    contextLine.textContent = `Context: ${context}`
    contextLine.hidden = false
  }
  overlay.hidden = false
  // Kept in place but invisible, so nothing behind the overlay can be clicked.
  const app = document.getElementById('app')
  if (app) app.style.visibility = 'hidden'
}

function rejectionMessage(reason: unknown): string {
  const message = (reason as { message?: unknown } | null)?.message
  if (typeof message === 'string' && message !== '') return message
  const text = String(reason)
  return text || 'An unhandled Promise rejection occurred.'
}

export function onWindowError(event: ErrorEvent): void {
  console.error('[Velkor Failsafe] Unhandled window error:', event.error)
  window.__velkor_triggerCrashOverlay?.(
    event.message || 'An unexpected script error occurred.',
    `${event.filename}:${event.lineno}`,
  )
}

export function onUnhandledRejection(event: PromiseRejectionEvent): void {
  const reason: unknown = event.reason
  if ((reason as { name?: unknown } | null)?.name === 'AbortError') return
  const message = rejectionMessage(reason)
  console.error('[Velkor Failsafe] Unhandled rejection:', reason)
  window.__velkor_triggerCrashOverlay?.(message)
  event.preventDefault()
}

/** Defines the page globals and installs the listeners (start-up steps 2 and 3). */
export function installFailsafe(close: () => Promise<void>): void {
  window.__velkor_triggerCrashOverlay = triggerCrashOverlay
  window.__velkor_close = close
  window.addEventListener('error', onWindowError)
  window.addEventListener('unhandledrejection', onUnhandledRejection)
}
