import { describe, expect, it } from 'vitest'
import {
  admissionBody,
  billLinesFrom,
  billSubtotal,
  billTotal,
  durationText,
  formatAdmittedAt,
  invoiceBody,
  type Bill,
} from './daycare-rules'

const admitted = '2026-03-05T08:30:00Z'
const after = (hours: number) => Date.parse(admitted) + hours * 3_600_000

describe('daycare duration', () => {
  it.each([
    { hours: 2.5, expected: 2, text: '2h (Overdue)', overdue: true },
    { hours: 2.5, expected: 3, text: '2h / 3h', overdue: false },
    { hours: 2.5, expected: null, text: '2h elapsed', overdue: false },
    { hours: 2, expected: 2, text: '2h / 2h', overdue: false },
    { hours: 2.0001, expected: 2, text: '2h (Overdue)', overdue: true },
    { hours: 0.9, expected: 1.5, text: '0h / 1.5h', overdue: false },
    { hours: 26.2, expected: 0, text: '26h elapsed', overdue: false },
    { hours: -0.2, expected: 1, text: '0h / 1h', overdue: false },
  ])('$hours h held, $expected expected: $text', ({ hours, expected, text, overdue }) => {
    expect(durationText(admitted, expected, after(hours))).toEqual({ text, overdue })
  })

  it('reads the instant in UTC whatever the local zone, and shows it in the local zone', () => {
    // 08:30 UTC is 2:00 PM in India and 3:30 AM in New York (standard time in March).
    const local = new Date(admitted)
    const hour12 = ((local.getHours() + 11) % 12) + 1
    const minute = String(local.getMinutes()).padStart(2, '0')
    expect(formatAdmittedAt(admitted)).toMatch(
      new RegExp(`^Mar ${local.getDate()}, ${hour12}:${minute}\\s[AP]M$`),
    )
    expect(formatAdmittedAt('not a time')).toBe('')
  })
})

describe('daycare admission', () => {
  it('leaves out empty texts and a duration of 0, and needs a visit', () => {
    expect(admissionBody({ visitId: 'v1', bed: ' ', procedure: '', duration: 0 })).toEqual({
      visitId: 'v1',
    })
    expect(
      admissionBody({ visitId: 'v1', bed: 'B-01 ', procedure: 'Infusion', duration: 1.5 }),
    ).toEqual({
      visitId: 'v1',
      bedNumber: 'B-01',
      procedureName: 'Infusion',
      expectedDurationHours: 1.5,
    })
    expect(admissionBody({ visitId: null, bed: 'B', procedure: '', duration: 2 })).toBeNull()
  })
})

describe('daycare bill', () => {
  it('starts from the prefill, or from the default bed charge when it has no lines', () => {
    expect(billLinesFrom([])).toEqual([
      { description: 'Daycare Bed Charges', quantity: 1, unitPrice: 200 },
    ])
    expect(billLinesFrom(null)).toHaveLength(1)
    // Amounts may come as decimal texts.
    const prefill = [{ description: 'Infusion set', quantity: 2, unitPrice: '150.50' }]
    expect(billLinesFrom(prefill as never)).toEqual([
      { description: 'Infusion set', quantity: 2, unitPrice: 150.5 },
    ])
  })

  const bill = (over: Partial<Bill>): Bill => ({
    visitId: 'v1',
    items: [
      { description: 'Bed', quantity: 3, unitPrice: 0.1 },
      { description: 'Drip', quantity: 2, unitPrice: 250.55 },
    ],
    discountAmount: 0,
    taxAmount: 0,
    ...over,
  })

  it.each([
    { name: 'plain', over: {}, subtotal: 501.4, total: 501.4 },
    {
      name: 'discount and tax',
      over: { discountAmount: 100, taxAmount: 18.02 },
      subtotal: 501.4,
      total: 419.42,
    },
    {
      name: 'discount above subtotal and tax',
      over: { discountAmount: 900, taxAmount: 10 },
      subtotal: 501.4,
      total: 0,
    },
    {
      name: 'cleared fields count as 0',
      over: {
        items: [
          { description: 'x', quantity: null, unitPrice: 50 },
          { description: 'y', quantity: 1, unitPrice: null },
        ],
        discountAmount: null,
      },
      subtotal: 0,
      total: 0,
    },
  ])('$name', ({ over, subtotal, total }) => {
    const b = bill(over)
    expect(billSubtotal(b.items)).toBe(subtotal)
    expect(billTotal(b)).toBe(total)
  })

  it('sends numbers, never empty fields', () => {
    const sent = invoiceBody(
      bill({ items: [{ description: 'Bed', quantity: null, unitPrice: 200 }], taxAmount: null }),
    )
    expect(sent).toEqual({
      visitId: 'v1',
      items: [{ description: 'Bed', quantity: 0, unitPrice: 200 }],
      discountAmount: 0,
      taxAmount: 0,
    })
  })
})
