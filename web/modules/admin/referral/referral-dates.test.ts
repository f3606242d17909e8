import { describe, expect, it } from 'vitest'
import { defaultReportRange, rangeDates, voucherQuery, voucherSavable } from './referral-dates'

// Runs under Asia/Kolkata and America/New_York: picked dates are local calendar dates.
describe('referral dates and queries', () => {
  it.each([
    [null, null, ''],
    ['d1', null, 'doctor=d1&'],
    [null, 'PAID', 'status=PAID&'],
    ['d1', 'PENDING', 'doctor=d1&status=PENDING&'],
  ])('voucher query for %j %j is %j', (doctor, status, expected) => {
    expect(voucherQuery(doctor, status)).toBe(expected)
  })

  it('sends a March period picked late in the evening as 1 to 31 March', () => {
    const from = new Date(2025, 2, 1, 23, 30)
    const to = new Date(2025, 2, 31, 0, 15)
    expect(rangeDates([from, to])).toEqual(['2025-03-01', '2025-03-31'])
  })

  it('starts the summary on the first of the month, and waits for the range end', () => {
    const [first, last] = defaultReportRange(new Date(2025, 11, 14, 23, 50))
    expect(rangeDates([first, last])).toEqual(['2025-12-01', '2025-12-14'])
    expect(rangeDates([first, null])).toBeNull()
  })

  it.each([
    [null, 100, false],
    ['d1', 0, false],
    ['d1', null, false],
    ['d1', 0.01, true],
  ])('voucher with doctor %j and commission %j can be saved: %s', (doctor, amount, ok) => {
    expect(voucherSavable(doctor, amount)).toBe(ok)
  })
})
