import type { Role } from '@/core/auth/types'
import { roleAllowed, type ModuleDescriptor, type NavAction } from '@/core/modules/define'

// The command palette's entries and its filter, kept apart from the dialog so they can be tested.

export interface PaletteEntry {
  id: string
  group: 'Navigate' | 'Account'
  label: string
  icon: string
  run: () => void
}

export interface PaletteContext {
  /** The installed modules: their "Navigate" entries, in menu order. */
  modules: readonly ModuleDescriptor[]
  role: Role | null
  /** Entries whose screen is not installed are left out. */
  available: (action: NavAction, owner: ModuleDescriptor) => boolean
  run: (action: NavAction, owner: ModuleDescriptor) => void
  go: (path: string) => void
  signOut: () => void
}

export function paletteEntries(ctx: PaletteContext): PaletteEntry[] {
  const order = (m: ModuleDescriptor) => m.menu?.order ?? Number.MAX_SAFE_INTEGER
  const entries: PaletteEntry[] = [...ctx.modules]
    .sort((a, b) => order(a) - order(b))
    .flatMap((owner) =>
      (owner.palette ?? [])
        .filter((def) => roleAllowed(def.roles, ctx.role) && ctx.available(def.action, owner))
        .map((def, i) => ({
          id: `nav.${owner.id}.${i}`,
          group: 'Navigate' as const,
          label: def.label,
          icon: def.icon,
          run: () => ctx.run(def.action, owner),
        })),
    )
  if (ctx.role === 'ADMIN') {
    entries.push({
      id: 'account.server',
      group: 'Account',
      label: 'Server Configuration',
      icon: 'pi pi-server',
      run: () => ctx.go('/setup'),
    })
  }
  entries.push({
    id: 'account.signout',
    group: 'Account',
    label: 'Sign Out',
    icon: 'pi pi-sign-out',
    run: ctx.signOut,
  })
  return entries
}

/** Entries whose label or group contains the text as typed (blanks too), ignoring case. */
export function filterEntries(entries: PaletteEntry[], text: string): PaletteEntry[] {
  const needle = text.toLowerCase()
  if (!needle) return entries
  return entries.filter(
    (e) => e.label.toLowerCase().includes(needle) || e.group.toLowerCase().includes(needle),
  )
}

/** Moves the highlight by one, stopping at either end. */
export function moveHighlight(index: number, delta: 1 | -1, count: number): number {
  if (count === 0) return 0
  return Math.min(count - 1, Math.max(0, index + delta))
}
