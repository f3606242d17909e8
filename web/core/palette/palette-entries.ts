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
  go: (path: string) => void
  signOut: () => void
}

export function paletteEntries(ctx: PaletteContext): PaletteEntry[] {
  const entries: PaletteEntry[] = [
    {
      id: 'nav.reception',
      group: 'Navigate',
      label: 'Reception',
      icon: 'pi pi-users',
      run: () => ctx.go('/home'),
    },
    {
      id: 'nav.opd',
      group: 'Navigate',
      label: 'RuzodoRuzo',
      icon: 'vl-stethoscope',
      run: () => ctx.go('/opd'),
    },
    {
      id: 'nav.ipd',
      group: 'Navigate',
      label: 'ZuruVAV',
      icon: 'vl-bed',
      run: () => ctx.go('/ipd'),
    },
    {
      id: 'nav.pharmacy',
      group: 'Navigate',
      label: 'ZirIrave',
      icon: 'vl-pill',
      run: () => ctx.go('/pharmacy'),
    },
    {
      id: 'nav.lab',
      group: 'Navigate',
      label: 'ZodOza',
      icon: 'vl-flask',
      run: () => ctx.go('/lab'),
    },
  ]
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
