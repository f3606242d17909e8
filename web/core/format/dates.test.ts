// @vitest-environment node
import { afterEach, describe, expect, it } from 'vitest'
import {
  addDays,
  parseDateText,
  parseLocalDate,
  toDayFirst,
  toLocalDateString,
  yearsBefore,
} from './dates'
import { formatDate } from './format'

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

// The suite runs in Kolkata and New York: a date typed is a calendar day in both.
describe('dates as people here type them', () => {
  it.each([
    ['15-08-1980', '1980-08-15'],
    ['15/08/1980', '1980-08-15'],
    ['1980-08-15', '1980-08-15'],
    [' 5-8-1980 ', '1980-08-05'],
    ['05/08/1980', '1980-08-05'],
    ['29-02-2024', '2024-02-29'],
    ['01-04-2026', '2026-04-01'],
    ['31-12-2026', '2026-12-31'],
    ['29-02-2026', null],
    ['31-04-2026', null],
    ['15-13-1980', null],
    ['08-15-1980', null],
    ['15-08/1980', null],
    ['15.08.1980', null],
    ['15-08-80', null],
    ['1980/08/15', null],
    ['', null],
    [null, null],
  ])('%j is taken as %j, shown as DD-MM-YYYY and as "15 Aug 1980"', (typed, stored) => {
    expect(parseDateText(typed)).toBe(stored)
    if (stored) {
      expect(parseDateText(toDayFirst(stored))).toBe(stored)
      expect(formatDate(stored)).toMatch(/^\d\d [A-Z][a-z]{2} \d{4}$/)
    }
  })

  it('shows the typed day unchanged', () => {
    expect(toDayFirst('1980-08-15')).toBe('15-08-1980')
    expect(formatDate(parseDateText('15-08-1980'))).toBe('15 Aug 1980')
    expect(formatDate(parseDateText('01/09/2026'))).toBe('01 Sep 2026')
  })

  it.each([
    ['2027-01-02', 45, '1982-01-02'],
    ['2028-02-29', 1, '2027-02-28'],
    ['2028-02-29', 4, '2024-02-29'],
    ['2026-04-01', 0, '2026-04-01'],
  ])('on %s an age of %i gives the estimated date of birth %s', (today, years, dob) => {
    expect(yearsBefore(today, years)).toBe(dob)
  })
})
