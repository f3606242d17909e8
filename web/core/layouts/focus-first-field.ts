// Moves the keyboard into a newly shown tab: to its first form field, once one is drawn (screens
// often load before they show their form), or else to the panel itself, so the next Tab press
// continues inside it. Gives up as soon as the user moves focus elsewhere.

const FIELD =
  'input:not([type="hidden"]):not([disabled]), textarea:not([disabled]), select:not([disabled]), [role="combobox"]:not([aria-disabled="true"])'

function firstField(panel: HTMLElement): HTMLElement | null {
  for (const field of panel.querySelectorAll<HTMLElement>(FIELD)) {
    if (field.getClientRects().length > 0) return field
  }
  return null
}

/** Starts watching; the returned function stops early (the tab changed again). */
export function focusFirstField(panel: HTMLElement, waitMs = 1500): () => void {
  const before = document.activeElement
  const userMoved = () =>
    document.activeElement !== before && !panel.contains(document.activeElement)
  const attempt = () => {
    if (userMoved()) return true
    const field = firstField(panel)
    field?.focus()
    return field !== null
  }
  if (attempt()) return () => {}

  const observer = new MutationObserver(() => attempt() && stop())
  const timer = setTimeout(() => {
    stop()
    if (!userMoved() && !panel.contains(document.activeElement)) panel.focus()
  }, waitMs)
  function stop() {
    observer.disconnect()
    clearTimeout(timer)
  }
  observer.observe(panel, { childList: true, subtree: true, attributes: true })
  return stop
}
