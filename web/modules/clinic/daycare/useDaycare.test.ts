import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { effectScope } from 'vue'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import type { DaycareRow } from '../types'
import { useDaycare } from './useDaycare'

const row = (n: number): DaycareRow => ({
  visit_id: `v${n}`,
  mrn: `M${n}`,
  first_name: `First${n}`,
  last_name: `Last${n}`,
  bed_number: null,
  procedure_name: null,
  admitted_at: '2026-03-05T08:30:00Z',
  expected_duration_hours: 2,
})
const list = (...rows: DaycareRow[]): Reply => ({ body: { daycare: rows } })

let scope: ReturnType<typeof effectScope>
function daycare() {
  scope = effectScope()
  return scope.run(() => useDaycare())!
}

beforeEach(() => {
  freshPage()
  storeSession('tok', null, { role: 'NURSE', facilityId: 'fac-1' })
})
afterEach(() => scope?.stop())

describe('daycare screen', () => {
  it('keeps refused vitals with the reason, and empties the form for another row', async () => {
    const net = fakeFetch({
      'POST /clinical/notes': [
        { status: 400, body: { error: 'Pulse must be a whole number' } },
        { status: 201, body: { success: true } },
      ],
    })
    const d = daycare()
    d.togglePanel(row(1), 'vitals')
    Object.assign(d.vitals, { temp: '99', bp: '120/80', pulse: 'x', notes: 'ok' })
    await d.saveVitals()
    expect(d.vitalsError.value).toBe('Pulse must be a whole number')
    expect(d.vitals).toMatchObject({ pulse: 'x', notes: 'ok' })
    expect(d.expanded.value).toEqual({ visitId: 'v1', panel: 'vitals' })

    d.togglePanel(row(1), 'billing') // the same row keeps what was typed
    d.togglePanel(row(1), 'vitals')
    expect(d.vitals.notes).toBe('ok')
    d.togglePanel(row(2), 'vitals') // another row starts empty
    expect(d.vitals).toEqual({ temp: '', bp: '', pulse: '', notes: '' })
    expect(d.vitalsError.value).toBe('')

    d.vitals.pulse = '80'
    await d.saveVitals()
    expect(net.callsTo('POST /clinical/notes')[1]!.body).toEqual({
      visitId: 'v2',
      vitals: { temp: '', bp: '', pulse: '80' },
      notes: '',
    })
    expect(d.expanded.value).toBeNull()
    expect(d.vitals.pulse).toBe('')
  })

  it("starts the bill from the prefill, and drops a late prefill of another row's visit", async () => {
    let releaseV1!: (reply: Reply) => void
    fakeFetch({
      'GET /billing/invoices/prefill/v1': () => new Promise<Reply>((r) => (releaseV1 = r)),
      'GET /billing/invoices/prefill/v2': { status: 404, body: { error: 'Not found' } },
    })
    const d = daycare()
    d.togglePanel(row(1), 'billing')
    await flushPromises()
    d.togglePanel(row(2), 'billing')
    await flushPromises()
    releaseV1({ body: { items: [{ description: 'Consultation', quantity: 1, unitPrice: 500 }] } })
    await flushPromises()
    expect(d.bill.value?.visitId).toBe('v2')
    expect(d.bill.value?.items).toEqual([
      { description: 'Daycare Bed Charges', quantity: 1, unitPrice: 200 },
    ])
  })

  it('discharges despite a refused invoice and says so; an unsent invoice keeps the visit open', async () => {
    const net = fakeFetch({
      'GET /opd/daycare': [list(row(1), row(2)), list(row(2))],
      'GET /billing/invoices/prefill/v1': { body: { items: [] } },
      'GET /billing/invoices/prefill/v2': { body: { items: [] } },
      'POST /billing/invoices': [{ status: 422, body: { error: 'Billing closed' } }],
      'PATCH /opd/visits/v1/status': { body: { success: true } },
    })
    const d = daycare()
    await d.load()
    d.togglePanel(row(1), 'billing')
    await flushPromises()
    await d.discharge()
    expect(net.callsTo('PATCH /opd/visits/v1/status')[0]!.body).toEqual({ status: 'COMPLETED' })
    expect(d.invoiceNotice.value).toBe(
      'First1 Last1 was discharged, but no invoice was created: Billing closed',
    )
    expect(d.rows.value.map((r) => r.visit_id)).toEqual(['v2'])
    expect(d.expanded.value).toBeNull()

    // No answer to the invoice: the visit is not completed and the bill stays.
    d.togglePanel(row(2), 'billing')
    await flushPromises()
    await d.discharge()
    expect(net.callsTo('PATCH /opd/visits/v2/status')).toHaveLength(0)
    expect(d.dischargeError.value).not.toBe('')
    expect(d.bill.value?.visitId).toBe('v2')
    expect(d.discharging.value).toBe(false)
  })

  it('never invoices a visit twice when the discharge is retried', async () => {
    const net = fakeFetch({
      'GET /opd/daycare': list(),
      'GET /billing/invoices/prefill/v1': { body: { items: [] } },
      'POST /billing/invoices': { status: 201, body: { success: true } },
      'PATCH /opd/visits/v1/status': [
        { status: 409, body: { error: 'Busy' } },
        { body: { success: true } },
      ],
    })
    const d = daycare()
    d.togglePanel(row(1), 'billing')
    await flushPromises()
    await Promise.all([d.discharge(), d.discharge()]) // a double press
    expect(d.dischargeError.value).toBe('Busy')
    await d.discharge()
    expect(net.callsTo('POST /billing/invoices')).toHaveLength(1)
    expect(net.callsTo('PATCH /opd/visits/v1/status')).toHaveLength(2)
    expect(d.expanded.value).toBeNull()
  })
})
