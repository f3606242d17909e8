import { describe, expect, it } from 'vitest'
import type { ChargeItem, IpdAccount, IpdCharge } from '../types'
import {
  accountActions,
  chargeRequest,
  chargeDay,
  chargesOn,
  filterAccounts,
  freshChargeForm,
  reversible,
} from './account-rules'

describe('what an account offers', () => {
  const on = (status: string, role: 'ADMIN' | 'NURSE') =>
    Object.entries(accountActions(status, role))
      .filter(([, allowed]) => allowed)
      .map(([action]) => action)
      .sort()
  it.each([
    ['DRAFT', 'NURSE', ['addCharge', 'deleteCharge', 'finalize', 'recordAdvance']],
    ['OPEN', 'NURSE', ['addCharge', 'cancelAdvance', 'finalize', 'recordAdvance', 'reverseCharge']],
    ['FINAL', 'NURSE', ['duePayment', 'print']],
    ['FINAL', 'ADMIN', ['duePayment', 'print', 'refund']],
    ['PARTIAL_PAID', 'ADMIN', ['duePayment', 'print', 'refund']],
    ['SETTLED', 'NURSE', ['print']],
    ['SETTLED', 'ADMIN', ['print', 'refund']],
    ['CANCELLED', 'ADMIN', []],
    ['SOMETHING_NEW', 'ADMIN', []],
  ] as const)('%s for %s', (status, role, actions) => {
    expect(on(status, role)).toEqual(actions)
  })
})

const catalog: ChargeItem[] = [
  { id: 'dress', item_name: 'Wound dressing', charge_type: 'PROCEDURE', default_price: '300.00' },
]

describe('manual charge request', () => {
  it('prices from the catalogue unless overridden, 0 included', () => {
    const form = { ...freshChargeForm(), itemId: 'dress', quantity: 2 }
    expect(chargeRequest(form, catalog)).toMatchObject({
      item_id: 'dress',
      quantity: 2,
      charge_type: 'PROCEDURE',
      description: 'Wound dressing',
      unit_price: 300,
    })
    const waived = chargeRequest({ ...form, overridePrice: 0, description: ' Waived ' }, catalog)
    expect(waived.unit_price).toBe(0)
    expect(waived.description).toBe('Waived')
  })
})

const charge = (id: string, at: string, total: string, source = 'MANUAL'): IpdCharge => ({
  id,
  charge_date: at,
  description: id,
  quantity: 1,
  total_price: total,
  source,
})

it('a line is reversed once, and a REVERSAL or negative line never', () => {
  expect(reversible(charge('a', '2026-03-01T10:00:00Z', '500.00'))).toBe(true)
  expect(reversible(charge('b', '2026-03-01T10:00:00Z', '-500.00', 'REVERSAL'))).toBe(false)
  expect(reversible(charge('c', '2026-03-01T10:00:00Z', '0.00'))).toBe(false)
  expect(reversible({ ...charge('d', '2026-03-01T10:00:00Z', '500.00'), is_reversed: true })).toBe(
    false,
  )
})

it('a line the server dates by its facility day is on that day in every time zone', () => {
  // A rent line travels as its day; a desk line carries the facility's day beside its instant.
  const lines = [
    { ...charge('rent', '2027-01-02', '800.00', 'BED_RENT'), business_date: '2027-01-02' },
    { ...charge('desk', '2027-01-01T20:00:00.000Z', '300.00'), business_date: '2027-01-02' },
    { ...charge('next', '2027-01-02T19:00:00.000Z', '300.00'), business_date: '2027-01-03' },
  ]
  expect(lines.map(chargeDay)).toEqual(['2027-01-02', '2027-01-02', '2027-01-03'])
  expect(chargesOn(lines, '2027-01-02').map((c) => c.id)).toEqual(['rent', 'desk'])
})

it('without the facility day, a ledger date keeps the charges of that local day', () => {
  // 20:00 UTC on the 1st is the 2nd in India and still the 1st in New York.
  const lines = [
    charge('late', '2026-03-01T20:00:00.000Z', '100'),
    charge('noon', '2026-03-02T12:00:00.000Z', '100'),
  ]
  const india = process.env.TZ === 'Asia/Kolkata'
  expect(chargesOn(lines, '2026-03-02').map((c) => c.id)).toEqual(
    india ? ['late', 'noon'] : ['noon'],
  )
  expect(chargesOn(lines, '')).toHaveLength(2)
})

describe('accounts filter', () => {
  const account = (over: Partial<IpdAccount>): IpdAccount => ({
    id: 'a',
    invoice_number: 'IPB/2026-27/000001',
    admission_id: 'adm',
    status: 'OPEN',
    created_at: '2026-03-01T06:00:00.000Z',
    ...over,
  })
  const accounts = [
    account({
      id: 'named',
      admission: {
        admission_number: 'IPD-7',
        ward: { name: 'General' },
        patient: { first_name: 'Asha', last_name: 'Verma', mrn: 'MRN-9' },
      },
    }),
    account({ id: 'bare', admission: null, status: 'SETTLED' }),
    account({ id: 'nameless', admission: { patient: null } }),
  ]
  it.each([
    [{ status: 'ALL', search: 'verma', date: '' }, ['named']],
    [{ status: 'ALL', search: 'ipd-7', date: '' }, ['named']],
    [{ status: 'ALL', search: 'ipb/', date: '' }, ['named', 'bare', 'nameless']],
    [{ status: 'FINAL', search: '', date: '' }, []],
    [{ status: 'ALL', search: '', date: '2026-03-01' }, ['named', 'bare', 'nameless']],
    [{ status: 'ALL', search: '', date: '2026-03-02' }, []],
  ])('%o', (filter, ids) => {
    expect(filterAccounts(accounts, filter).map((a) => a.id)).toEqual(ids)
  })
})
