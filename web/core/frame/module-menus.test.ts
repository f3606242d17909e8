// @vitest-environment node
import { describe, expect, it, vi } from 'vitest'
import { buildModuleMenus } from './module-menus'

const ALL = ['reception', 'opd', 'ipd', 'pharmacy', 'lab', 'billing', 'admin']

function menus(isAdmin: boolean, installed = ALL) {
  const ctx = {
    isAdmin,
    hasModule: (id: string) => installed.includes(id),
    go: vi.fn(),
    open: vi.fn(),
  }
  return { ctx, list: buildModuleMenus(ctx) }
}

describe('module menus', () => {
  it.each([
    [false, 6],
    [true, 7],
  ])('admin %s sees %i menus', (isAdmin, count) => {
    const { list } = menus(isAdmin)
    expect(list).toHaveLength(count)
    expect(list.some((m) => m.label === 'Admin')).toBe(isAdmin)
  })

  it('places separators after the first entry and before the named groups', () => {
    const zuruvav = menus(false).list.find((m) => m.id === 'zuruvav')!
    expect(zuruvav.items.map((i) => (i.separator ? '—' : i.label))).toEqual([
      'IPD Dashboard',
      '—',
      'Bed Map',
      'Admit Patient',
      'OT Schedule',
      '—',
      'IPD Billing',
      'Admission Register',
      '—',
      'Daily Collection Report',
      '—',
      'NABH Incidents',
    ])
  })

  it('entries open tabs or go to addresses', () => {
    const { ctx, list } = menus(false)
    const opd = list.find((m) => m.id === 'ruzodoruzo')!
    opd.items.find((i) => i.label === 'OPD Billing')!.command!()
    opd.items.find((i) => i.label === 'OPD Dashboard')!.command!()
    expect(ctx.open).toHaveBeenCalledWith('billing', 'opd')
    expect(ctx.go).toHaveBeenCalledWith('/opd')
  })

  it('leaves out modules that are not installed, and their entries elsewhere', () => {
    const { list } = menus(false, ['reception', 'opd'])
    expect(list.map((m) => m.label)).toEqual(['Reception', 'RuzodoRuzo'])
    const opd = list.find((m) => m.id === 'ruzodoruzo')!
    expect(opd.items.map((i) => i.label ?? '—')).toEqual([
      'OPD Dashboard',
      '—',
      'OPD Queue',
      'DirIrar (Consultation)',
      'Daycare',
    ])
  })
})
