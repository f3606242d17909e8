// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest'
import { addDays, parseLocalDate, toLocalDateString } from './dates'

// The same instants seen from India and from a zone west of UTC, around local midnight.
const zones = ['Asia/Kolkata', 'America/Los_Angeles']
const originalTz = process.env.TZ

afterEach(() => {
  process.env.TZ = originalTz
})

describe.each(zones)('calendar dates in %s', (zone) => {
  it.each([
    ['just after midnight', [2026, 2, 5, 0, 5], '2026-03-05'],
    ['just before midnight', [2026, 2, 5, 23, 55], '2026-03-05'],
    ['new year just after midnight', [2027, 0, 1, 0, 1], '2027-01-01'],
  ] as const)('%s the local date is today', (_, [y, mo, d, h, mi], expected) => {
    process.env.TZ = zone
    const local = new Date(y, mo, d, h, mi)
    expect(toLocalDateString(local)).toBe(expected)
    // the trap this helper exists to avoid: the UTC date differs for one of the two zones
    expect(local.toISOString().slice(0, 10) === expected).toBe(
      zone === 'Asia/Kolkata' ? h >= 6 : h < 16,
    )
  })

  it('reads YYYY-MM-DD back as local midnight of that day', () => {
    process.env.TZ = zone
    const date = parseLocalDate('2026-03-05')
    expect(date && [date.getFullYear(), date.getMonth(), date.getDate(), date.getHours()]).toEqual([
      2026, 2, 5, 0,
    ])
    expect(toLocalDateString(date!)).toBe('2026-03-05')
  })
})

describe('parseLocalDate', () => {
  it.each(['', '2026-02-30', '2026-13-01', '05/03/2026', '2026-03-05T10:00:00Z', null])(
    'refuses %j',
    (text) => {
      expect(parseLocalDate(text)).toBeNull()
    },
  )

  it('adds days across a month end', () => {
    expect(addDays('2026-02-27', 2)).toBe('2026-03-01')
    expect(addDays('2026-01-01', -1)).toBe('2025-12-31')
  })
})
