import { useAuthStore } from '@/core/auth/store'
import { isAvailable, runShortcut } from '@/core/modules/actions'
import { roleAllowed, type ModuleDescriptor, type ShortcutDef } from '@/core/modules/define'
import { modules } from '@/core/modules/registry'

// The frame's one keyboard dispatcher: Ctrl+K for the command palette, F1 or Ctrl+/ for the
// list of shortcuts, then the installed modules' shortcuts (Ctrl may be Cmd). Most screens put
// the cursor in a field on open, so Ctrl+K, the overlay keys and the Ctrl+Shift chords work from
// inside fields too; plain Ctrl keys (Ctrl+B, Ctrl+D, ...) stay with the field while typing.

export interface KeyCombo {
  key: string
  shift: boolean
}

/** "Ctrl+Shift+R" → { key: 'r', shift: true }. */
export function parseKeys(keys: string): KeyCombo {
  const parts = keys.split('+').map((p) => p.trim().toLowerCase())
  const key = parts.at(-1) ?? ''
  return { key, shift: parts.includes('shift') }
}

/** True while the focus is in a text field, a text area or an editable area. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false
  if (target.isContentEditable || target.closest('[contenteditable="true"]')) return true
  if (target instanceof HTMLTextAreaElement) return true
  if (target instanceof HTMLInputElement) {
    return !['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color', 'file'].includes(
      target.type,
    )
  }
  return false
}

interface Bound {
  combo: KeyCombo
  def: ShortcutDef
  owner: ModuleDescriptor
}

/** Every installed module's shortcuts; a key whose screen is not installed is not bound. */
function bindings(): Bound[] {
  return modules().flatMap((owner) =>
    (owner.shortcuts ?? [])
      .filter((def) => isAvailable(def.action, owner))
      .map((def) => ({ combo: parseKeys(def.keys), def, owner })),
  )
}

export interface ShortcutOptions {
  /** Ctrl+K (without Shift); absent: the key passes through. */
  openPalette?: () => void
  /** F1 or Ctrl+/; absent: the key passes through. */
  openShortcuts?: () => void
}

/** F1, or Ctrl+/ (Cmd+/): the shortcut overlay. */
function isOverlayKey(event: KeyboardEvent): boolean {
  if (event.altKey || event.shiftKey) return false
  if (event.key === 'F1') return !(event.ctrlKey || event.metaKey)
  return (event.ctrlKey || event.metaKey) && (event.key === '/' || event.code === 'Slash')
}

/** The attribute that marks a screen's or dialog's one primary save button, for Ctrl+S. */
export const SAVE_ATTRIBUTE = 'data-vl-save'

const shown = (el: Element) => el.getClientRects().length > 0

/**
 * The primary save that Ctrl+S presses: inside the topmost open modal dialog when there is one,
 * else on the visible screen (the screens of other tabs are kept but hidden). None when there is
 * not exactly one, so Ctrl+S never guesses between two forms.
 */
export function primarySave(root: ParentNode = document): HTMLElement | null {
  // A date picker's calendar calls itself a modal dialog too: it is part of its field.
  const dialogs = [
    ...root.querySelectorAll('[role="dialog"][aria-modal="true"], dialog[open]'),
  ].filter((d) => !d.classList.contains('p-datepicker-panel'))
  const scope = dialogs.filter(shown).at(-1) ?? root
  const found = [...scope.querySelectorAll<HTMLElement>(`[${SAVE_ATTRIBUTE}]`)].filter(shown)
  return found.length === 1 ? (found[0] ?? null) : null
}

export function handleShortcut(event: KeyboardEvent, options: ShortcutOptions = {}): void {
  if (
    (event.ctrlKey || event.metaKey) &&
    !event.shiftKey &&
    !event.altKey &&
    event.key.toLowerCase() === 's'
  ) {
    // Even while typing: that is where a form is saved from.
    event.preventDefault()
    const save = primarySave()
    if (save && !save.hasAttribute('disabled') && save.getAttribute('aria-disabled') !== 'true') {
      // The field being typed in takes its text first, as when it is left (a date typed
      // 15/08/1980, a masked number), and gets the focus back unless the save moved it.
      const active = document.activeElement instanceof HTMLElement ? document.activeElement : null
      active?.blur()
      save.click()
      if (active?.isConnected && document.activeElement === document.body) active.focus()
    }
    return
  }
  if (isOverlayKey(event)) {
    if (!options.openShortcuts) return
    event.preventDefault()
    options.openShortcuts()
    return
  }
  if (!(event.ctrlKey || event.metaKey) || event.altKey) return
  const key = event.key.toLowerCase()
  if (key === 'k' && !event.shiftKey) {
    // Even while typing in a field.
    if (!options.openPalette) return
    event.preventDefault()
    options.openPalette()
    return
  }
  // While typing, only the Ctrl+Shift chords: plain Ctrl keys belong to the field.
  if (!event.shiftKey && isTypingTarget(event.target)) return
  const match = bindings().find((b) => b.combo.key === key && b.combo.shift === event.shiftKey)
  if (!match) return
  event.preventDefault()
  // A key limited to some roles is swallowed for the others, and does nothing.
  const role = useAuthStore().role
  if (!roleAllowed(match.def.roles, role) || !roleAllowed(match.owner.roles, role)) return
  runShortcut(match.def.action, match.owner)
}

/** Installs the dispatcher on the window; returns the function that removes it. */
export function installShortcuts(options: ShortcutOptions = {}): () => void {
  const withOverlay: ShortcutOptions = {
    openShortcuts: () => void import('./overlay').then((o) => o.openShortcutOverlay()),
    ...options,
  }
  const listener = (event: KeyboardEvent) => handleShortcut(event, withOverlay)
  window.addEventListener('keydown', listener)
  return () => window.removeEventListener('keydown', listener)
}
