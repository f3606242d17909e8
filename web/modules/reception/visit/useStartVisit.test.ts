import { createPinia, setActivePinia } from 'pinia'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { USER_KEY } from '@/core/auth/store'
import { installFakeFetch, reply } from '../testing/fake-fetch'
import { useStartVisit } from './useStartVisit'

const DEPTS = 'GET /api/v1/departments?facility_id=fac-1'
const DOCTORS = 'GET /api/v1/staff-users?role=DOCTOR&facility_id=fac-1'
const VISIT = 'POST /opd/visits'
const lists = {
  [DEPTS]: reply({ data: [{ id: 'd1', name: 'General Medicine' }] }),
  [DOCTORS]: reply({ data: [{ id: 'doc1', name: 'Mehta', opd_fee: 400 }] }),
}

beforeEach(() => {
  localStorage.clear()
  localStorage.setItem(
    USER_KEY,
    JSON.stringify({ username: 'r', role: 'RECEPTIONIST', facilityId: 'fac-1' }),
  )
  setActivePinia(createPinia())
})
afterEach(() => {
  vi.useRealTimers()
})

describe('visit start dialog', () => {
  it('loads the lists once per host and asks again only for a list that failed', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const net = installFakeFetch({
      [DEPTS]: [reply({ error: 'down' }, 500), reply({ data: [{ id: 'd1', name: 'ENT' }] })],
      [DOCTORS]: reply({ data: [{ id: 'doc1', name: 'Mehta' }] }),
    })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    await flushPromises()
    expect(error).toHaveBeenCalledWith('Failed to load departments', expect.anything())
    visit.openStartVisit('p1')
    await flushPromises()
    visit.openStartVisit('p2')
    await flushPromises()
    expect(net.keys()).toEqual([DEPTS, DOCTORS, DEPTS])
    expect(visit.departments.value).toHaveLength(1)
  })

  it('requires a department, then creates the token, shows it and closes 1.8 s later', async () => {
    vi.useFakeTimers()
    const onSuccess = vi.fn()
    const net = installFakeFetch({
      ...lists,
      [VISIT]: reply({ tokenNumber: 17, visit_id: 'v1' }, 201),
    })
    const visit = useStartVisit(onSuccess)
    visit.openStartVisit('p1')
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('Please select a department.')

    visit.selectedDept.value = 'd1'
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('')
    expect(visit.visitSuccess.value).toBe('Token #17 created successfully.')
    expect(net.sent.find((s) => s.key === VISIT)?.body).toEqual({
      patientId: 'p1',
      departmentId: 'd1',
    })

    vi.advanceTimersByTime(1799)
    expect(visit.startVisitModalOpen.value).toBe(true)
    vi.advanceTimersByTime(1)
    expect(visit.startVisitModalOpen.value).toBe(false)
    expect(onSuccess).toHaveBeenCalledOnce()
  })

  it('shows the fee of the chosen doctor and sends the doctor; clearing it drops both', async () => {
    const net = installFakeFetch({
      ...lists,
      [VISIT]: [reply({ error: 'Queue closed' }, 409), reply({}, 500)],
    })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    await flushPromises()
    visit.selectedDept.value = 'd1'
    visit.selectedDoctor.value = 'doc1'
    expect(visit.feeNote.value).toBe('Consultation Fee: ₹400')
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('Queue closed')
    expect(net.sent.at(-1)?.body).toEqual({ patientId: 'p1', departmentId: 'd1', doctorId: 'doc1' })

    visit.selectedDoctor.value = ''
    expect(visit.feeNote.value).toBeNull()
    await visit.confirmStartVisit()
    expect(visit.visitError.value).toBe('Failed to create visit.')
    expect(net.sent.at(-1)?.body).toEqual({ patientId: 'p1', departmentId: 'd1' })
    expect(visit.startVisitModalOpen.value).toBe(true)
  })

  it.each([
    ['no connection', { networkError: true as const }],
    ['a reply that is not JSON', { status: 201, text: 'created' }],
  ])('says "Network error." for %s and cannot be closed while creating', async (_case, answer) => {
    installFakeFetch({ ...lists, [VISIT]: answer })
    const visit = useStartVisit(() => {})
    visit.openStartVisit('p1')
    visit.selectedDept.value = 'd1'
    const pending = visit.confirmStartVisit()
    visit.closeStartVisit()
    expect(visit.startVisitModalOpen.value).toBe(true)
    await pending
    expect(visit.visitError.value).toBe('Network error.')
    expect(visit.visitCreating.value).toBe(false)
  })
})
