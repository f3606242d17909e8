// After an action the focus goes where the user goes next (the next field, the result, the row
// acted on), and what happened is said through one polite live region for screen readers.
// The target may not exist yet (a row drawn after the list reloads): it is waited for a moment.

const REGION_ID = 'vl-announcer'
const WAIT_MS = 3000

function region(): HTMLElement {
  let el = document.getElementById(REGION_ID)
  if (!el) {
    el = document.createElement('div')
    el.id = REGION_ID
    el.className = 'vl-sr-only'
    el.setAttribute('role', 'status')
    el.setAttribute('aria-live', 'polite')
    document.body.appendChild(el)
  }
  return el
}

/** Says `text` to screen readers (the same text twice is said twice). */
export function announce(text: string): void {
  const el = region()
  el.textContent = ''
  // A changed text node is what live regions announce; the empty step makes a repeat a change.
  requestAnimationFrame(() => (el.textContent = text))
}

const HOLD_MS = 600

/**
 * A dialog closing gives the focus back to its opener (a button) a little after its last frame;
 * for a moment the focus placed is put back from such a move, unless the user pressed a key or the
 * mouse meanwhile. A field or a dialog taking the focus keeps it.
 */
function holdFocus(el: HTMLElement): void {
  let userActed = false
  const acted = () => (userActed = true)
  const back = () => {
    const now = document.activeElement
    if (userActed || !el.isConnected || !(now instanceof HTMLElement) || now === el) return
    if (now.closest('[role="dialog"], input, textarea, select, [contenteditable="true"]')) return
    el.focus()
  }
  document.addEventListener('keydown', acted, true)
  document.addEventListener('pointerdown', acted, true)
  document.addEventListener('focusin', back)
  setTimeout(() => {
    document.removeEventListener('keydown', acted, true)
    document.removeEventListener('pointerdown', acted, true)
    document.removeEventListener('focusin', back)
  }, HOLD_MS)
}

type Target = string | (() => HTMLElement | null | undefined)

function find(target: Target): HTMLElement | null {
  const el = typeof target === 'string' ? document.querySelector<HTMLElement>(target) : target()
  return el && el.isConnected && !el.hasAttribute('disabled') ? el : null
}

/**
 * Focuses `target` (a selector or a finder) as soon as it is there and enabled, within a few
 * seconds, and announces `text` if given. Resolves with whether the focus was placed. It also
 * wins over a closing dialog's return of the focus to its opener, which is where the user was,
 * not where they go next.
 */
export function focusNext(target: Target, text?: string): Promise<boolean> {
  if (text) announce(text)
  const started = Date.now()
  return new Promise((resolve) => {
    const attempt = () => {
      const el = find(target)
      if (el) {
        el.focus()
        holdFocus(el)
        return resolve(document.activeElement === el)
      }
      if (Date.now() - started > WAIT_MS) return resolve(false)
      setTimeout(attempt, 50)
    }
    attempt()
  })
}
