// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { formatMoney, formatMoneyIndian } from '@/core/format/format'
import {
  dueBalance,
  invoiceTotals,
  sameSelection,
  zReportPaidTotal,
  refundedAmount,
  zReportRefunded,
} from './billing-rules'
import type { Invoice, InvoiceLine, ZReportRow } from './types'

const line = (quantity: number | null, unitPrice: number | null): InvoiceLine => ({
  description: 'x',
  quantity,
  unitPrice,
})

describe('invoice totals', () => {
  it.each([
    { lines: [line(2, 300), line(1, 150)], discount: 100, tax: 18, subtotal: 750, total: 668 },
    { lines: [line(2, 300), line(1, 150)], discount: 800, tax: 0, subtotal: 750, total: 0 },
    { lines: [line(null, 300), line(1, 150)], discount: 0, tax: 0, subtotal: 150, total: 150 },
    { lines: [line(1, null)], discount: null, tax: null, subtotal: 0, total: 0 },
    { lines: [line(1, 100)], discount: '20.50', tax: '1.25', subtotal: 100, total: 80.75 },
  ])('$subtotal less $discount plus $tax', ({ lines, discount, tax, subtotal, total }) => {
    expect(invoiceTotals(lines, discount, tax)).toEqual({ subtotal, total })
  })
})

describe('money on screen', () => {
  it.each([
    ['1200.5', '₹1200.50', '₹1,200.50'],
    [undefined, '₹0.00', '₹0.00'],
    ['abc', '₹0.00', '₹0.00'],
    [123456.5, '₹123456.50', '₹1,23,456.50'],
  ])('%s', (value, plain, indian) => {
    expect(formatMoney(value)).toBe(plain)
    expect(formatMoneyIndian(value)).toBe(indian)
  })
})

describe('Z-report paid total', () => {
  it('adds PAID rows only, decimal texts by value', () => {
    const rows: ZReportRow[] = [
      { status: 'PAID', payment_method: 'CASH', total_invoices: 2, total_revenue: '1000.50' },
      { status: 'PAID', payment_method: 'UPI', total_invoices: 1, total_revenue: 250 },
      { status: 'PENDING', payment_method: null, total_invoices: 4, total_revenue: 900 },
      { status: 'REFUNDED', payment_method: 'UPI', total_invoices: 1, total_revenue: '-500.00' },
      { status: 'CANCELLED', payment_method: null, total_invoices: 1, total_revenue: 75 },
    ]
    expect(zReportPaidTotal(rows)).toBe(1250.5)
    expect(zReportPaidTotal([])).toBe(0)
    expect(zReportRefunded(rows)).toBe(500)
    expect(zReportRefunded([])).toBe(0)
  })
})

describe('refunded receipt', () => {
  const invoice = (fields: Partial<Invoice>): Invoice => ({
    id: 'i',
    invoice_number: 'OPD/2026-27/000001',
    created_at: '2027-01-02T04:00:00.000Z',
    first_name: 'Ravi',
    last_name: 'Shastri',
    mrn: 'M1',
    total_amount: '668.00',
    status: 'PAID',
    payment_method: 'CASH',
    amount_paid: '668.00',
    ...fields,
  })
  it.each<[string, Partial<Invoice>, number]>([
    ['paid', {}, 0],
    ['refunded, as the server counts it', { status: 'REFUNDED', amount_refunded: '668.00' }, 668],
    ['refunded, from a server that sends no figure', { status: 'REFUNDED' }, 668],
    ['pending', { status: 'PENDING', amount_paid: '0.00', amount_refunded: '0.00' }, 0],
  ])('%s', (_, fields, amount) => {
    expect(refundedAmount(invoice(fields))).toBe(amount)
  })
})

describe('due balance', () => {
  it.each([
    [300, 350, 0], // over-paid: never negative
    ['1500.00', '500.00', 1000],
    [undefined, undefined, 0],
    ['2000', null, 2000],
  ])('net %s paid %s', (net, paid, due) => {
    expect(dueBalance(net, paid)).toBe(due)
  })
})

it('a selection counts as changed only when its ids change', () => {
  expect(sameSelection(['b', 'a'], ['a', 'b'])).toBe(true)
  expect(sameSelection(['a'], ['a', 'b'])).toBe(false)
  expect(sameSelection([], [])).toBe(true)
})
