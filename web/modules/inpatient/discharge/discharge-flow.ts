/**
 * The discharge workflow's rules, free of Vue so they can be tested alone: which step an
 * admission opens at, whether the account may still be settled, and the summary form as it is
 * read and sent.
 */
import { parseMoney } from '@/core/format/format'
import type {
  DischargeAccount,
  DischargeCondition,
  DischargeMedication,
  PaymentMode,
  StoredSummary,
  SummaryForm,
} from '../types'

export type DischargeStep = 1 | 2 | 3 | 4

export const STEP_LABELS = [
  'Billing Review',
  'Clinical Summary',
  'Confirm Discharge',
  'Print & Complete',
] as const

const CONDITIONS: DischargeCondition[] = ['STABLE', 'IMPROVED', 'UNCHANGED', 'DETERIORATED']

export function emptySummary(): SummaryForm {
  return {
    final_diagnosis: '',
    procedures_performed: '',
    hospital_course: '',
    discharge_condition: 'STABLE',
    follow_up_date: '',
    discharge_instructions: '',
    diet_advice: '',
    activity_advice: '',
    medications: [],
  }
}

const text = (value: unknown) => (typeof value === 'string' ? value : '')

/** The form filled from a stored summary: absent texts empty, an unknown condition STABLE. */
export function summaryForm(stored: StoredSummary | null): SummaryForm {
  if (!stored?.id) return emptySummary()
  const condition = stored.discharge_condition as DischargeCondition
  return {
    final_diagnosis: text(stored.final_diagnosis),
    procedures_performed: text(stored.procedures_performed),
    hospital_course: text(stored.hospital_course),
    discharge_condition: CONDITIONS.includes(condition) ? condition : 'STABLE',
    follow_up_date: text(stored.follow_up_date),
    discharge_instructions: text(stored.discharge_instructions),
    diet_advice: text(stored.diet_advice),
    activity_advice: text(stored.activity_advice),
    medications: (Array.isArray(stored.medications_at_discharge)
      ? stored.medications_at_discharge
      : []
    ).map((m) => ({
      name: text(m?.name),
      dose: text(m?.dose),
      frequency: text(m?.frequency),
      duration: m?.duration === undefined || m.duration === null ? '' : String(m.duration),
    })),
  }
}

/** The body of saving the summary: every field, medications always a list, no blank date. */
export function summaryBody(form: SummaryForm): Record<string, unknown> {
  return {
    ...form,
    follow_up_date: form.follow_up_date || null,
    medications: form.medications.map((m) => ({ ...m })),
  }
}

/** The entry row becomes a medication only when it names a drug. */
export function addMedication(
  list: DischargeMedication[],
  entry: DischargeMedication,
): DischargeMedication[] {
  const name = entry.name.trim()
  if (!name) return list
  return [
    ...list,
    {
      name,
      dose: entry.dose.trim(),
      frequency: entry.frequency.trim(),
      duration: entry.duration.trim(),
    },
  ]
}

/** The account may be settled only while it is still open; a finalised one never twice. */
export function canSettle(account: DischargeAccount | null): boolean {
  return account?.status === 'DRAFT' || account?.status === 'OPEN'
}

/** Whether the settlement form is offered: an open account with something to pay. */
export function needsPayment(account: DischargeAccount | null): boolean {
  return canSettle(account) && parseMoney(account?.net_payable) > 0
}

/** What settling collects now: the balance still due, or the net payable when none is given. */
export function amountToCollect(account: DischargeAccount | null): number {
  if (!account) return 0
  return parseMoney(account.due_balance ?? account.net_payable)
}

const MODE_LABELS: Record<PaymentMode, string> = { CASH: 'Cash', CARD: 'Card', UPI: 'UPI' }

/** The question asked before money is taken, naming the amount and how it is paid. */
export function settlementQuestion(amount: string, mode: PaymentMode, reference: string): string {
  const ref = reference.trim() ? ` (reference ${reference.trim()})` : ''
  return `Collect ${amount} by ${MODE_LABELS[mode]}${ref} and settle the bill?`
}

/**
 * The state of a bill that can no longer be settled here: fully paid, or finalised with a
 * balance the billing desk still collects.
 */
export function settledState(
  account: DischargeAccount | null,
): { paid: number; due: number; cleared: boolean } | null {
  if (!account || account.status === undefined || canSettle(account)) return null
  const due = parseMoney(account.due_balance ?? 0)
  return { paid: parseMoney(account.amount_paid ?? 0), due, cleared: due <= 0 }
}

/**
 * The step an admission opens at: 4 once discharged or once its summary is finalised; 3 when
 * the account is past settlement and a summary was saved; 2 when only the account is settled;
 * otherwise 1.
 */
export function openingStep(
  admissionStatus: string | undefined,
  account: DischargeAccount | null,
  summary: StoredSummary | null,
): DischargeStep {
  if (admissionStatus === 'DISCHARGED') return 4
  if (summary?.id && summary.status === 'FINALIZED' && summary.pdf_path) return 4
  const settled = account !== null && account.status !== undefined && !canSettle(account)
  if (settled && summary?.id) return 3
  if (settled) return 2
  return 1
}
