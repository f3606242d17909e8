import type { Role } from '@/core/auth/types'
import {
  roleAllowed,
  targetIn,
  type ModuleDescriptor,
  type NavAction,
  type ShortcutDef,
} from '@/core/modules/define'

// The lines of the shortcut overlay, made from the module descriptors so that the list always
// names the keys the dispatcher really binds (and only those the user's role may run).

export interface ShortcutLine {
  keys: string
  label: string
  group: string
}

export const GENERAL_GROUP = 'General'

const FRAME_LINES: ShortcutLine[] = [
  { keys: 'Ctrl+K', label: 'Command palette', group: GENERAL_GROUP },
  { keys: 'F1', label: 'Keyboard shortcuts (also Ctrl+/)', group: GENERAL_GROUP },
  { keys: 'Ctrl+S', label: 'Save the form', group: GENERAL_GROUP },
  { keys: 'Escape', label: 'Close the dialog or document window', group: GENERAL_GROUP },
]

function sameAction(a: NavAction, b: NavAction): boolean {
  return JSON.stringify(a) === JSON.stringify(b)
}

/** The name of what a shortcut opens: its own label, a target's, a menu entry's, a module's. */
function labelOf(def: ShortcutDef, owner: ModuleDescriptor, all: readonly ModuleDescriptor[]) {
  if (def.label) return def.label
  const action = def.action
  if ('appTab' in action) return action.appTab.label
  if ('open' in action) {
    const label = targetIn(all, action.module ?? owner.id, action.open)?.label
    if (typeof label === 'string') return label
  }
  for (const module of [owner, ...all]) {
    for (const item of module.menu?.items ?? []) {
      if (item !== 'separator' && sameAction(item.action, action)) {
        return module.menu ? `${module.menu.label}: ${item.label}` : item.label
      }
    }
  }
  return owner.menu?.label ?? owner.id
}

export function shortcutLines(
  all: readonly ModuleDescriptor[],
  role: Role | null,
  available: (action: NavAction, owner: ModuleDescriptor) => boolean,
): ShortcutLine[] {
  const lines = [...FRAME_LINES]
  for (const owner of all) {
    if (!roleAllowed(owner.roles, role)) continue
    for (const def of owner.shortcuts ?? []) {
      if (!roleAllowed(def.roles, role) || !available(def.action, owner)) continue
      lines.push({
        keys: def.keys,
        label: labelOf(def, owner, all),
        group: owner.menu?.label ?? owner.id,
      })
    }
  }
  return lines
}
