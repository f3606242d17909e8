import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { inOrder, NO_CONNECTION } from '@/core/testing/replies'
import { useStartVisit } from './useStartVisit'

const DEPTS = 'GET /api/v1/departments?facility_id=fac-1'
const DOCTORS = 'GET /api/v1/staff-users?role=DOCTOR&facility_id=fac-1'
const VISIT = 'POST /opd/visits'
const UNREADABLE =
  "The server's answer could not be read. The visit may have been created: check the patient's visits before trying again."
const lists = {
  [DEPTS]: { body: { data: [{ id: 'd1', name: 'General Medicine' }] } },
  [DOCTORS]: { body: { data: [{ id: 'doc1', name: 'Mehta', opd_fee: 400 }] } },
}

beforeEach(() => {
  freshPage()
  storeSession('token', null, { username: 'r', role: 'RECEPTIONIST', facilityId: 'fac-1' })
})
afterEach(() => {
  vi.useRealTimers()
})

describe('visit start dialog', () => {
  it('loads the lists once per host and asks again only for a list that failed', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const net = fakeFetch({
      [DEPTS]: [
        { status: 500, body: { error: 'down' } },
        { body: { data: [{ id: 'd1', name: 'ENT' }] } },
      ],
      [DOCTORS]: [{ body: { data: [{ id: 'doc1', name: 'Mehta' }] } }],
    })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    await flushPromises()
    expect(error).toHaveBeenCalledWith('Failed to load departments', expect.anything())
    visit.openStartVisit('p1')
    await flushPromises()
    visit.openStartVisit('p2')
    await flushPromises()
    expect(net.calls.map((c) => `${c.method} ${c.path}`)).toEqual([DEPTS, DOCTORS, DEPTS])
    expect(visit.departments.value).toHaveLength(1)
  })

  it('requires a department, then creates the token, shows it and closes 1.8 s later', async () => {
    vi.useFakeTimers()
    const onSuccess = vi.fn()
    const net = fakeFetch({
      ...lists,
      [VISIT]: { status: 201, body: { tokenNumber: 17, visitId: 'v1' } },
    })
    const visit = useStartVisit(onSuccess)
    visit.openStartVisit('p1')
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('Please select a department.')

    visit.selectedDept.value = 'd1'
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('')
    expect(visit.visitSuccess.value).toBe('Token #17 created successfully.')
    expect(net.callsTo(VISIT)[0]?.body).toEqual({ patientId: 'p1', departmentId: 'd1' })
    // What the token slip prints.
    expect(visit.issuedToken.value).toMatchObject({ token_number: 17, first_name: '' })

    vi.advanceTimersByTime(1799)
    expect(visit.startVisitModalOpen.value).toBe(true)
    vi.advanceTimersByTime(1)
    expect(visit.startVisitModalOpen.value).toBe(false)
    expect(onSuccess).toHaveBeenCalledOnce()
  })

  it('shows the fee of the chosen doctor and sends the doctor; clearing it drops both', async () => {
    const net = fakeFetch({
      ...lists,
      [VISIT]: [
        { status: 409, body: { error: 'Queue closed' } },
        { status: 500, body: {} },
      ],
    })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    await flushPromises()
    visit.selectedDept.value = 'd1'
    visit.selectedDoctor.value = 'doc1'
    expect(visit.feeNote.value).toBe('Consultation Fee: ₹400')
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('Queue closed')
    expect(net.callsTo(VISIT).at(-1)?.body).toEqual({
      patientId: 'p1',
      departmentId: 'd1',
      doctorId: 'doc1',
    })

    visit.selectedDoctor.value = ''
    expect(visit.feeNote.value).toBeNull()
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('Failed to create visit.')
    expect(net.callsTo(VISIT).at(-1)?.body).toEqual({ patientId: 'p1', departmentId: 'd1' })
    expect(visit.startVisitModalOpen.value).toBe(true)
  })

  it.each<[string, Reply | typeof NO_CONNECTION, string]>([
    ['no connection', NO_CONNECTION, 'Network error.'],
    // A success that cannot be read may have issued a token: no invitation to a blind retry.
    ['a success that is not JSON', { status: 201, text: 'created' }, UNREADABLE],
    ['a success without tokenNumber', { status: 201, body: { visitId: 'v1' } }, UNREADABLE],
  ])('%s shows its message; no closing while creating', async (_case, answer, text) => {
    fakeFetch({ ...lists, [VISIT]: inOrder(answer) })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    visit.selectedDept.value = 'd1'
    const pending = visit.confirmStartVisit()
    visit.closeStartVisit()
    expect(visit.startVisitModalOpen.value).toBe(true)
    await pending
    expect(visit.visitError.value).toBe(text)
    expect(visit.visitCreating.value).toBe(false)
  })

  it('a success closed by hand follows up at once, and its timer never closes a later dialog', async () => {
    vi.useFakeTimers()
    const onSuccess = vi.fn()
    fakeFetch({ ...lists, [VISIT]: { status: 201, body: { tokenNumber: 3 } } })
    const visit = useStartVisit(onSuccess)
    visit.openStartVisit('p1')
    visit.selectedDept.value = 'd1'
    await visit.confirmStartVisit()
    visit.closeStartVisit()
    expect(onSuccess).toHaveBeenCalledOnce()
    visit.openStartVisit('p2')
    vi.advanceTimersByTime(5000)
    expect(visit.startVisitModalOpen.value).toBe(true)
    expect(onSuccess).toHaveBeenCalledOnce()
  })

  it('offers only active departments', async () => {
    fakeFetch({
      [DEPTS]: {
        body: {
          data: [
            { id: 'd1', name: 'ENT', is_active: true },
            { id: 'd2', name: 'Closed wing', is_active: false },
            { id: 'd3', name: 'General' },
          ],
        },
      },
      [DOCTORS]: lists[DOCTORS],
    })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    await flushPromises()
    expect(visit.departments.value.map((d) => d.id)).toEqual(['d1', 'd3'])
  })
})
