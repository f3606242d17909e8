// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { formatDate, formatDateTime, formatMoney, formatMoneyIndian, parseMoney } from './format'

describe('formatMoney', () => {
  it.each([
    [1234.5, '₹1234.50'],
    [1234567.891, '₹1234567.89'],
    ['1200.50', '₹1200.50'],
    [' 99 ', '₹99.00'],
    [0, '₹0.00'],
    [1.005, '₹1.01'],
    [-250.1, '₹-250.10'],
    [-0.001, '₹0.00'],
    ['abc', '₹0.00'],
    ['12abc', '₹0.00'],
    ['', '₹0.00'],
    [null, '₹0.00'],
    [undefined, '₹0.00'],
    [Number.NaN, '₹0.00'],
    [Number.POSITIVE_INFINITY, '₹0.00'],
    [{}, '₹0.00'],
    // Numbers whose text has an exponent or binary residue.
    [0.1 + 0.2 - 0.3, '₹0.00'],
    [1e-7, '₹0.00'],
    ['1e-7', '₹0.00'],
    [-1e-7, '₹0.00'],
    [0.005, '₹0.01'],
    [1e21, '₹1000000000000000000000.00'],
    ['2.5e3', '₹2500.00'],
  ])('%j → %s', (value, expected) => {
    expect(formatMoney(value)).toBe(expected)
  })

  it.each([
    ['12345678.5', '₹1,23,45,678.50'],
    [undefined, '₹0.00'],
    [0.1 + 0.2 - 0.3, '₹0.00'],
    ['1e-7', '₹0.00'],
    [1e21, '₹1,00,00,00,00,00,00,00,00,00,000.00'],
  ])('Indian style (lakh and crore grouping): %j → %s', (value, expected) => {
    expect(formatMoneyIndian(value)).toBe(expected)
  })
})

describe('parseMoney', () => {
  it('turns decimal strings into numbers before arithmetic', () => {
    expect(parseMoney('1200.50') + 300).toBe(1500.5)
    expect(parseMoney('0x10')).toBe(0)
    expect(parseMoney(true)).toBe(0)
  })
})

describe('formatDate and formatDateTime', () => {
  it.each([
    ['', ''],
    [null, ''],
    [undefined, ''],
    ['not a date', ''],
  ])('%j gives an empty text', (value, expected) => {
    expect(formatDate(value)).toBe(expected)
    expect(formatDateTime(value)).toBe(expected)
  })

  it('writes two-digit day, short month and four-digit year', () => {
    expect(formatDate('2026-03-05')).toBe('05 Mar 2026')
    expect(formatDate(new Date(2026, 11, 31, 23, 59))).toBe('31 Dec 2026')
  })

  it('reads a calendar date as the local day, not UTC midnight', () => {
    // The suite runs in New York too, where new Date("2026-03-05") is 4 March locally.
    expect(formatDate('2026-03-05')).toBe('05 Mar 2026')
  })

  it('shows an instant on the local day of the zone the client runs in', () => {
    const day = process.env.TZ === 'America/New_York' ? '04 Mar 2026' : '05 Mar 2026'
    expect(formatDate('2026-03-05T02:00:00Z')).toBe(day)
  })

  it("shows date and time for an instant, as the server's documents do", () => {
    expect(formatDateTime(new Date(2026, 2, 5, 14, 7))).toBe('05 Mar 2026, 14:07')
    expect(formatDateTime(new Date(2026, 8, 1, 0, 5))).toBe('01 Sep 2026, 00:05')
    const local =
      process.env.TZ === 'America/New_York' ? '31 Dec 2026, 13:45' : '01 Jan 2027, 00:15'
    expect(formatDateTime('2026-12-31T18:45:00.000Z')).toBe(local)
  })
})
