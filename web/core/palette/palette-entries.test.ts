// @vitest-environment node
import { describe, expect, it, vi } from 'vitest'
import { filterEntries, moveHighlight, paletteEntries } from './palette-entries'

const all = () => true
const entries = (isAdmin: boolean) =>
  paletteEntries({ isAdmin, hasModule: all, go: vi.fn(), signOut: vi.fn() })
const labels = (list: { label: string }[]) => list.map((e) => e.label)

describe('palette filtering', () => {
  it.each([
    [
      '',
      true,
      [
        'Reception',
        'RuzodoRuzo',
        'ZuruVAV',
        'ZirIrave',
        'ZodOza',
        'Server Configuration',
        'Sign Out',
      ],
    ],
    ['', false, ['Reception', 'RuzodoRuzo', 'ZuruVAV', 'ZirIrave', 'ZodOza', 'Sign Out']],
    ['acc', true, ['Server Configuration', 'Sign Out']],
    ['acc', false, ['Sign Out']],
    ['oza', false, ['ZodOza']],
    ['ZO', false, ['RuzodoRuzo', 'ZodOza']],
    ['navigate', false, ['Reception', 'RuzodoRuzo', 'ZuruVAV', 'ZirIrave', 'ZodOza']],
    ['zz', true, []],
  ])('"%s" (admin %s)', (text, isAdmin, expected) => {
    expect(labels(filterEntries(entries(isAdmin), text))).toEqual(expected)
  })

  it('runs the chosen action', () => {
    const go = vi.fn()
    const signOut = vi.fn()
    const list = paletteEntries({ isAdmin: true, hasModule: all, go, signOut })
    list.find((e) => e.label === 'ZuruVAV')!.run()
    list.find((e) => e.label === 'Server Configuration')!.run()
    list.find((e) => e.label === 'Sign Out')!.run()
    expect(go.mock.calls).toEqual([['/ipd'], ['/setup']])
    expect(signOut).toHaveBeenCalledOnce()
  })
})

it('leaves out modules that are not installed', () => {
  const list = paletteEntries({
    isAdmin: false,
    hasModule: (id) => id === 'reception',
    go: vi.fn(),
    signOut: vi.fn(),
  })
  expect(labels(list)).toEqual(['Reception', 'Sign Out'])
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
