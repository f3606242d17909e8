import { describe, expect, it } from 'vitest'
import {
  addMedication,
  amountToCollect,
  canSettle,
  emptySummary,
  needsPayment,
  openingStep,
  settledState,
  settlementQuestion,
  summaryBody,
  summaryForm,
} from './discharge-flow'

describe('opening step', () => {
  const saved = { id: 's1', status: 'DRAFT' }
  it.each([
    ['a fresh stay', 'ACTIVE', { status: 'OPEN' }, null, 1],
    ['no account', 'ACTIVE', null, null, 1],
    ['a settled account', 'ACTIVE', { status: 'SETTLED' }, null, 2],
    ['a finalised account and a saved summary', 'ACTIVE', { status: 'FINAL' }, saved, 3],
    ['an open account and a saved summary', 'ACTIVE', { status: 'OPEN' }, saved, 1],
    ['a discharged stay', 'DISCHARGED', { status: 'OPEN' }, null, 4],
    [
      'a finalised summary with its document',
      'ACTIVE',
      { status: 'SETTLED' },
      { id: 's1', status: 'FINALIZED', pdf_path: '/x' },
      4,
    ],
  ] as const)('%s opens at step %#', (_what, status, account, summary, step) => {
    expect(openingStep(status, account, summary)).toBe(step)
  })
})

describe('settlement', () => {
  it.each([
    [{ status: 'DRAFT', net_payable: '250.5' }, true, true],
    [{ status: 'OPEN', net_payable: 0 }, true, false],
    [{ status: 'OPEN' }, true, false],
    [{ status: 'FINAL', net_payable: '100.00' }, false, false],
    [{ status: 'SETTLED', net_payable: '100.00' }, false, false],
    [null, false, false],
  ])('%j: may settle %s, asks for payment %s', (account, settle, pay) => {
    expect(canSettle(account)).toBe(settle)
    expect(needsPayment(account)).toBe(pay)
  })
})

describe('summary form', () => {
  it('starts blank without a stored summary and keeps advice it cannot edit', () => {
    expect(summaryForm({ status: 'DRAFT' })).toEqual(emptySummary())
    const form = summaryForm({
      id: 's1',
      discharge_condition: 'CURED',
      diet_advice: 'Soft diet',
      activity_advice: 'Rest',
      hospital_course: null,
      medications_at_discharge: [{ name: 'Amoxicillin', duration: 5 as unknown as string }],
    })
    expect(form.discharge_condition).toBe('STABLE')
    expect(form.hospital_course).toBe('')
    expect(form.medications).toEqual([
      { name: 'Amoxicillin', dose: '', frequency: '', duration: '5' },
    ])
    const body = summaryBody(form)
    expect(body).toMatchObject({ diet_advice: 'Soft diet', activity_advice: 'Rest' })
    expect(body.follow_up_date).toBeNull()
  })

  it('sends an empty medication list and adds only named drugs', () => {
    expect(summaryBody(emptySummary()).medications).toEqual([])
    const blank = { name: '  ', dose: '5 mg', frequency: '', duration: '' }
    expect(addMedication([], blank)).toEqual([])
    expect(addMedication([], { ...blank, name: ' पैरासिटामोल ' })).toEqual([
      { name: 'पैरासिटामोल', dose: '5 mg', frequency: '', duration: '' },
    ])
  })
})

describe('money taken at discharge', () => {
  it('asks with the balance due and the method, and reads the settled bill', () => {
    const open = { status: 'OPEN', net_payable: '900.00', due_balance: '900.00' }
    expect(amountToCollect(open)).toBe(900)
    expect(amountToCollect({ status: 'OPEN', net_payable: '250.5' })).toBe(250.5)
    expect(settlementQuestion('₹900.00', 'CASH', '  ')).toBe(
      'Collect ₹900.00 by Cash and settle the bill?',
    )
    expect(settledState(open)).toBeNull()
    expect(
      settledState({
        status: 'SETTLED',
        net_payable: '900.00',
        amount_paid: '900.00',
        due_balance: '0.00',
      }),
    ).toEqual({ paid: 900, due: 0, cleared: true })
    expect(settledState({ status: 'FINAL', amount_paid: '500', due_balance: '400' })).toEqual({
      paid: 500,
      due: 400,
      cleared: false,
    })
  })
})
