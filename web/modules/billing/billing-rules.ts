// The billing desk's arithmetic and rules, free of Vue so they are tested alone. Amounts may be
// numbers or decimal texts; every one goes through core's parseMoney (absent or unreadable is 0).
import { parseMoney } from '@/core/format/format'
import type { Invoice, InvoiceLine, InvoiceRequest, Money, PayerType, ZReportRow } from './types'

export const DEFAULT_LINE: Readonly<InvoiceLine> = {
  description: 'Consultation Fee',
  quantity: 1,
  unitPrice: 500,
}

export function freshInvoiceRequest(): InvoiceRequest {
  return { visitId: '', items: [{ ...DEFAULT_LINE }], discountAmount: 0, taxAmount: 0 }
}

export function blankLine(): InvoiceLine {
  return { description: '', quantity: 1, unitPrice: 0 }
}

/** The server's ceiling of one line and of one invoice (twenty-five lakh rupees). */
export const INVOICE_CEILING = 2_500_000

/** Why the form cannot be sent as it stands: a line or the invoice above the ceiling. */
export function ceilingError(request: InvoiceRequest): string {
  const ceiling = new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' }).format(
    INVOICE_CEILING,
  )
  const lines = request.items.map((line) => (line.quantity ?? 0) * (line.unitPrice ?? 0))
  const index = lines.findIndex((amount) => amount > INVOICE_CEILING)
  if (index >= 0) return `Line ${index + 1} is above ${ceiling}, the most one line may bill.`
  const { subtotal, total } = invoiceTotals(
    request.items,
    request.discountAmount,
    request.taxAmount,
  )
  if (subtotal > INVOICE_CEILING || total > INVOICE_CEILING) {
    return `The invoice is above ${ceiling}, the most one invoice may bill.`
  }
  return ''
}

/** Subtotal and total as the invoice form shows them: total = max(0, subtotal − discount + tax). */
export function invoiceTotals(
  items: readonly InvoiceLine[],
  discount: Money,
  tax: Money,
): { subtotal: number; total: number } {
  const subtotal = items.reduce(
    (sum, line) => sum + parseMoney(line.quantity) * parseMoney(line.unitPrice),
    0,
  )
  return { subtotal, total: Math.max(0, subtotal - parseMoney(discount) + parseMoney(tax)) }
}

/** The Z-report's paid total: only `PAID` rows count (a refunded invoice has its own status). */
export function zReportPaidTotal(rows: readonly ZReportRow[]): number {
  return rows
    .filter((row) => row.status === 'PAID')
    .reduce((sum, row) => sum + parseMoney(row.total_revenue), 0)
}

/**
 * The Z-report's money given back: its `REFUNDED` rows (the refunds made that day, which the
 * server sends as negative amounts; a positive one is read as the same refund).
 */
export function zReportRefunded(rows: readonly ZReportRow[]): number {
  return rows
    .filter((row) => row.status === 'REFUNDED')
    .reduce((sum, row) => sum + Math.abs(parseMoney(row.total_revenue)), 0)
}

/** What a receipt says was handed back: the server's figure, else the whole payment once refunded. */
export function refundedAmount(invoice: Invoice): number {
  if (invoice.amount_refunded !== undefined) return parseMoney(invoice.amount_refunded)
  return invoice.status === 'REFUNDED' ? parseMoney(invoice.amount_paid) : 0
}

/** What is still owed after finalisation; an over-payment never shows as a negative balance. */
export function dueBalance(netPayable: Money, amountPaid: Money): number {
  return Math.max(0, parseMoney(netPayable) - parseMoney(amountPaid))
}

/** Sorted copy of ids, so two selections compare equal whatever order they were ticked in. */
export function sameSelection(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false
  const x = [...a].sort()
  const y = [...b].sort()
  return x.every((value, index) => value === y[index])
}

export const PAYER_TYPES: { value: PayerType; label: string }[] = [
  { value: 'GENERAL', label: 'General' },
  { value: 'CORPORATE', label: 'Corporate' },
  { value: 'INSURANCE', label: 'Insurance' },
  { value: 'GOVT_SCHEME', label: 'Government Scheme' },
]

export function payerLabel(value: string): string {
  return PAYER_TYPES.find((payer) => payer.value === value)?.label ?? value
}
