// @vitest-environment node
import { describe, expect, it, vi } from 'vitest'
import type { Role } from '@/core/auth/types'
import { defineModule, type ModuleDescriptor, type NavAction } from '@/core/modules/define'
import { buildModuleMenus } from './module-menus'

const clinic = defineModule({
  id: 'opd',
  menuId: 'ruzodoruzo',
  menu: {
    label: 'RuzodoRuzo',
    icon: 'vl-stethoscope',
    order: 20,
    items: [
      { id: 'ruzodoruzo.dashboard', label: 'OPD Dashboard', action: { to: '/opd' } },
      'separator',
      { id: 'ruzodoruzo.queue', label: 'OPD Queue', action: { open: 'queue' } },
      'separator',
      {
        id: 'ruzodoruzo.billing',
        label: 'OPD Billing',
        action: { module: 'billing', open: 'opd' },
      },
    ],
  },
  targets: { queue: { tabId: 'ruzodoruzo.queue', label: 'OPD Queue', component: vi.fn() } },
})
const reception = defineModule({
  id: 'reception',
  menu: {
    label: 'Reception',
    icon: 'pi pi-users',
    order: 10,
    items: [{ id: 'reception.dashboard', label: 'Dashboard', action: { to: '/reception' } }],
  },
})
const admin = defineModule({
  id: 'admin',
  menu: {
    label: 'Admin',
    icon: 'pi pi-shield',
    order: 70,
    roles: ['ADMIN'],
    items: [
      { id: 'admin.dashboard', label: 'Admin Dashboard', action: { to: '/admin/dashboard' } },
    ],
  },
})
const noMenu = defineModule({ id: 'quiet' })

/** Billing is not installed: its target is unavailable. */
function available(action: NavAction, owner: ModuleDescriptor): boolean {
  return !('open' in action) || (action.module ?? owner.id) !== 'billing'
}

function build(role: Role | null) {
  const run = vi.fn()
  const list = buildModuleMenus([admin, clinic, noMenu, reception], {
    role,
    available,
    run,
    unavailableText: 'Not yet',
  })
  return { run, list }
}

describe('module menus', () => {
  it.each([
    ['NURSE', ['Reception', 'RuzodoRuzo']],
    [null, ['Reception', 'RuzodoRuzo']],
    ['ADMIN', ['Reception', 'RuzodoRuzo', 'Admin']],
  ] as const)('%s sees %j in order', (role, labels) => {
    expect(build(role).list.map((m) => m.label)).toEqual(labels)
  })

  it('uses the menu id and keeps the separators and entry ids', () => {
    const menu = build('DOCTOR').list.find((m) => m.label === 'RuzodoRuzo')!
    expect(menu.id).toBe('ruzodoruzo')
    expect(menu.items.map((i) => (i.separator ? '—' : i.id))).toEqual([
      'ruzodoruzo.dashboard',
      '—',
      'ruzodoruzo.queue',
      '—',
      'ruzodoruzo.billing',
    ])
  })

  it('runs available entries and disables the others with a tooltip', () => {
    const { run, list } = build('DOCTOR')
    const items = list.find((m) => m.label === 'RuzodoRuzo')!.items
    items.find((i) => i.label === 'OPD Queue')!.command!()
    expect(run).toHaveBeenCalledWith({ open: 'queue' }, clinic)
    const billing = items.find((i) => i.label === 'OPD Billing')!
    expect(billing).toMatchObject({ disabled: true, title: 'Not yet' })
    expect(billing.command).toBeUndefined()
  })
})
