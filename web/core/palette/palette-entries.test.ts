// @vitest-environment node
import { describe, expect, it, vi } from 'vitest'
import type { Role } from '@/core/auth/types'
import { defineModule, type NavAction } from '@/core/modules/define'
import { filterEntries, moveHighlight, paletteEntries } from './palette-entries'

const module = (id: string, label: string, order: number, to: string) =>
  defineModule({
    id,
    menu: { label, icon: 'pi', order, items: [] },
    palette: [{ label, icon: 'pi', action: { to } }],
  })
const installed = [
  module('lab', 'ZodOza', 50, '/lab'),
  module('reception', 'Reception', 10, '/home'),
  module('opd', 'RuzodoRuzo', 20, '/opd'),
  module('ipd', 'ZuruVAV', 30, '/ipd'),
  module('pharmacy', 'ZirIrave', 40, '/pharmacy'),
]

function entries(role: Role | null, available = (_: NavAction) => true) {
  const ctx = { modules: installed, role, available, run: vi.fn(), go: vi.fn(), signOut: vi.fn() }
  return { ctx, list: paletteEntries(ctx) }
}
const labels = (list: { label: string }[]) => list.map((e) => e.label)
const NAVIGATE = ['Reception', 'RuzodoRuzo', 'ZuruVAV', 'ZirIrave', 'ZodOza']

describe('palette filtering', () => {
  it.each([
    ['', 'ADMIN', [...NAVIGATE, 'Server Configuration', 'Sign Out']],
    ['', 'NURSE', [...NAVIGATE, 'Sign Out']],
    ['acc', 'ADMIN', ['Server Configuration', 'Sign Out']],
    ['acc', 'NURSE', ['Sign Out']],
    ['oza', 'NURSE', ['ZodOza']],
    ['ZO', 'NURSE', ['RuzodoRuzo', 'ZodOza']],
    ['navigate', 'NURSE', NAVIGATE],
    // Blanks are searched as typed, not trimmed away.
    [' ', 'ADMIN', ['Server Configuration', 'Sign Out']],
    [' out', 'NURSE', ['Sign Out']],
    ['zz', 'ADMIN', []],
  ] as const)('"%s" (%s)', (text, role, expected) => {
    expect(labels(filterEntries(entries(role).list, text))).toEqual(expected)
  })

  it('runs the chosen action', () => {
    const { ctx, list } = entries('ADMIN')
    list.find((e) => e.label === 'ZuruVAV')!.run()
    list.find((e) => e.label === 'Server Configuration')!.run()
    list.find((e) => e.label === 'Sign Out')!.run()
    expect(ctx.run).toHaveBeenCalledWith({ to: '/ipd' }, installed[3])
    expect(ctx.go.mock.calls).toEqual([['/setup']])
    expect(ctx.signOut).toHaveBeenCalledOnce()
  })

  it('leaves out entries whose screen is not installed', () => {
    const { list } = entries('NURSE', (action) => 'to' in action && action.to === '/home')
    expect(labels(list)).toEqual(['Reception', 'Sign Out'])
  })
})

describe('palette highlight', () => {
  it.each([
    [0, 1, 3, 1],
    [2, 1, 3, 2], // Down on the last entry keeps it
    [0, -1, 3, 0], // Up on the first entry keeps it
    [1, -1, 3, 0],
    [0, 1, 0, 0],
  ] as const)('from %i by %i of %i → %i', (from, delta, count, expected) => {
    expect(moveHighlight(from, delta, count)).toBe(expected)
  })
})
