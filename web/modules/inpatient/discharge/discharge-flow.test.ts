import { describe, expect, it } from 'vitest'
import {
  addMedication,
  canSettle,
  emptySummary,
  needsPayment,
  openingStep,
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
