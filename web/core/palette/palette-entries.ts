// The command palette's entries and its filter, kept apart from the dialog so they can be tested.

export interface PaletteEntry {
  id: string
  group: 'Navigate' | 'Account'
  label: string
  icon: string
  run: () => void
}

export interface PaletteContext {
  isAdmin: boolean
  /** Navigation entries of modules that are not installed are left out. */
  hasModule: (id: string) => boolean
  go: (path: string) => void
  signOut: () => void
}

export function paletteEntries(ctx: PaletteContext): PaletteEntry[] {
  const navigate: [module: string, label: string, icon: string, path: string][] = [
    ['reception', 'Reception', 'pi pi-users', '/home'],
    ['opd', 'RuzodoRuzo', 'vl-stethoscope', '/opd'],
    ['ipd', 'ZuruVAV', 'vl-bed', '/ipd'],
    ['pharmacy', 'ZirIrave', 'vl-pill', '/pharmacy'],
    ['lab', 'ZodOza', 'vl-flask', '/lab'],
  ]
  const entries: PaletteEntry[] = navigate
    .filter(([module]) => ctx.hasModule(module))
    .map(([module, label, icon, path]) => ({
      id: `nav.${module}`,
      group: 'Navigate',
      label,
      icon,
      run: () => ctx.go(path),
    }))
  if (ctx.isAdmin) {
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

/** Entries whose label or group contains the text, ignoring case; all for an empty text. */
export function filterEntries(entries: PaletteEntry[], text: string): PaletteEntry[] {
  const needle = text.trim().toLowerCase()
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
