import { parseMoney, roundMoney } from '@/core/format/format'
import type { BillLine, DaycareAdmitBody, InvoiceBody } from '../types'

// The daycare screen's arithmetic, kept apart from the screen so it can be tested alone.

const HOUR_MS = 3_600_000

export interface DurationText {
  text: string
  overdue: boolean
}

/**
 * Time held against the expected stay: whole hours elapsed (the fraction dropped), overdue only
 * once the elapsed time is past the expected hours (exactly at them is not overdue).
 */
export function durationText(
  admittedAt: string,
  expectedHours: number | null | undefined,
  now: number,
): DurationText {
  const admitted = Date.parse(admittedAt)
  // A stay whose start cannot be read, or lies ahead by clock drift, counts from now.
  const elapsed = Number.isNaN(admitted) ? 0 : Math.max(0, (now - admitted) / HOUR_MS)
  const whole = Math.floor(elapsed)
  if (expectedHours === null || expectedHours === undefined || !(expectedHours > 0)) {
    return { text: `${whole}h elapsed`, overdue: false }
  }
  if (elapsed > expectedHours) return { text: `${whole}h (Overdue)`, overdue: true }
  return { text: `${whole}h / ${expectedHours}h`, overdue: false }
}

const admittedFormat = new Intl.DateTimeFormat('en-US', {
  month: 'short',
  day: 'numeric',
  hour: 'numeric',
  minute: '2-digit',
})

/** "Mar 5, 2:07 PM"; empty for a time that cannot be read. */
export function formatAdmittedAt(value: string): string {
  const at = Date.parse(value)
  return Number.isNaN(at) ? '' : admittedFormat.format(at)
}

export interface AdmissionForm {
  visitId: string | null
  bed: string
  procedure: string
  duration: number | null
}

export const emptyAdmission = (): AdmissionForm => ({
  visitId: null,
  bed: '',
  procedure: '',
  duration: null,
})

/** The admission request: empty texts and a duration of 0 are left out. */
export function admissionBody(form: AdmissionForm): DaycareAdmitBody | null {
  if (!form.visitId) return null
  const body: DaycareAdmitBody = { visitId: form.visitId }
  if (form.bed.trim()) body.bedNumber = form.bed.trim()
  if (form.procedure.trim()) body.procedureName = form.procedure.trim()
  if (form.duration !== null && form.duration > 0) body.expectedDurationHours = form.duration
  return body
}

export const DEFAULT_BILL_LINE: Readonly<BillLine> = {
  description: 'Daycare Bed Charges',
  quantity: 1,
  unitPrice: 200,
}

export interface Bill {
  visitId: string
  items: BillLine[]
  discountAmount: number | null
  taxAmount: number | null
}

/** The prefill's lines when it has any, else the one default bed charge. */
export function billLinesFrom(prefill: BillLine[] | null): BillLine[] {
  const lines = (prefill ?? []).map((line) => ({
    description: String(line.description ?? ''),
    quantity: parseMoney(line.quantity),
    unitPrice: parseMoney(line.unitPrice),
  }))
  return lines.length > 0 ? lines : [{ ...DEFAULT_BILL_LINE }]
}

/** Sum of quantity × unit price, in rupees rounded to paise; an empty field counts as 0. */
export function billSubtotal(items: BillLine[]): number {
  return roundMoney(
    items.reduce((sum, line) => sum + parseMoney(line.quantity) * parseMoney(line.unitPrice), 0),
  )
}

/** Subtotal − discount + tax, never below 0. */
export function billTotal(bill: Bill): number {
  const total =
    billSubtotal(bill.items) - parseMoney(bill.discountAmount) + parseMoney(bill.taxAmount)
  return Math.max(0, roundMoney(total))
}

/** The invoice request of the discharge; empty number fields go as 0. */
export function invoiceBody(bill: Bill): InvoiceBody {
  return {
    visitId: bill.visitId,
    items: bill.items.map((line) => ({
      description: line.description,
      quantity: parseMoney(line.quantity),
      unitPrice: parseMoney(line.unitPrice),
    })),
    discountAmount: parseMoney(bill.discountAmount),
    taxAmount: parseMoney(bill.taxAmount),
  }
}
