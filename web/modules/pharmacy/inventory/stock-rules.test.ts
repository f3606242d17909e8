// @vitest-environment node
import { afterEach, describe, expect, it, vi } from 'vitest'
import { formatDate } from '@/core/format/format'
import { isExpired, isLowStock, lowStockLabel, scheduleTag } from './stock-rules'

afterEach(() => {
  vi.useRealTimers()
})

describe("expiry marks on the facility's day (each run zone)", () => {
  // The workstation's clock plays no part: at 04:00Z on 5 March a New York workstation is still
  // on 4 March, while the facility in India is on 5 March, and 5 March is the day that counts.
  it.each([
    ['2026-03-04', true],
    ['2026-03-05', true],
    ['2026-03-06', false],
  ])(
    'a batch expiring %s is expired on 5 March: %s, and its shown date does not move',
    (expiry, expired) => {
      vi.useFakeTimers()
      vi.setSystemTime(new Date('2026-03-05T04:00:00Z'))
      expect(isExpired(expiry, '2026-03-05')).toBe(expired)
      expect(formatDate(expiry)).toBe(
        { '2026-03-04': '04 Mar 2026', '2026-03-05': '05 Mar 2026', '2026-03-06': '06 Mar 2026' }[
          expiry
        ],
      )
    },
  )

  it('an unreadable expiry is not marked', () => {
    expect(isExpired('', '2026-03-05')).toBe(false)
    expect(isExpired(null, '2026-03-05')).toBe(false)
  })
})

describe('stock marks', () => {
  it.each([
    [10, 10, true],
    [11, 10, false],
    [0, 10, true],
  ])('stock %i with reorder level %i is low: %s', (stock, level, low) => {
    expect(isLowStock({ quantity_in_stock: stock, reorder_level: level })).toBe(low)
  })

  it.each([
    ['OTC', null],
    ['', null],
    [null, null],
    ['GENERAL', 'GENERAL'],
    ['H1', 'H1'],
  ])('schedule %j shows tag %j', (cls, tag) => {
    expect(scheduleTag(cls)).toBe(tag)
  })

  it('counts alerts in the singular and the plural', () => {
    expect(lowStockLabel(1)).toBe('1 low stock alert')
    expect(lowStockLabel(2)).toBe('2 low stock alerts')
  })
})
