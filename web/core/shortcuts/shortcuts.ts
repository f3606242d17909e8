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

export function handleShortcut(event: KeyboardEvent, options: ShortcutOptions = {}): void {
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
