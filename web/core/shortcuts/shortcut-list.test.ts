// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { defineModule, type NavAction } from '@/core/modules/define'
import { GENERAL_GROUP, shortcutLines } from './shortcut-list'

const Page = async () => ({ render: () => null })
const MODULES = [
  defineModule({
    id: 'reception',
    menu: {
      label: 'Reception',
      icon: 'pi pi-users',
      order: 10,
      items: [{ id: 'reception.dashboard', label: 'Dashboard', action: { to: '/home' } }],
    },
    targets: {
      register: { tabId: 'reception.register', label: 'Register Patient', component: Page },
    },
    shortcuts: [
      { keys: 'Ctrl+Shift+R', action: { to: '/home' } },
      { keys: 'Ctrl+Shift+P', action: { open: 'register' } },
      { keys: 'Ctrl+P', action: { appTab: { id: 'p', label: 'Patient Search', path: '/p' } } },
      { keys: 'Ctrl+Shift+X', action: { to: '/missing' } },
    ],
  }),
  defineModule({
    id: 'admin',
    menu: { label: 'Admin', icon: 'pi pi-shield', order: 90, items: [] },
    shortcuts: [
      {
        keys: 'Ctrl+Shift+A',
        action: { to: '/admin/dashboard' },
        roles: ['ADMIN'],
        label: 'Admin Dashboard',
      },
    ],
  }),
]
const available = (action: NavAction) => !('to' in action) || action.to !== '/missing'

describe('the shortcut overlay lines', () => {
  it('names every bound key with the screen it opens, by module', () => {
    const lines = shortcutLines(MODULES, 'ADMIN', available)
    expect(lines.filter((l) => l.group !== GENERAL_GROUP)).toEqual([
      { keys: 'Ctrl+Shift+R', label: 'Reception: Dashboard', group: 'Reception' },
      { keys: 'Ctrl+Shift+P', label: 'Register Patient', group: 'Reception' },
      { keys: 'Ctrl+P', label: 'Patient Search', group: 'Reception' },
      { keys: 'Ctrl+Shift+A', label: 'Admin Dashboard', group: 'Admin' },
    ])
    expect(lines[0]).toEqual({ keys: 'Ctrl+K', label: 'Command palette', group: GENERAL_GROUP })
  })

  it('leaves out what the role may not run and keys without a screen', () => {
    const keys = shortcutLines(MODULES, 'NURSE', available).map((l) => l.keys)
    expect(keys).not.toContain('Ctrl+Shift+A')
    expect(keys).not.toContain('Ctrl+Shift+X')
  })
})
