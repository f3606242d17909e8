import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { effectScope } from 'vue'
import { RECONNECT_DELAY_MS } from '@/core/api/event-stream'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { FakeEventSource } from '../testing/fake-event-source'
import { useOpdQueue } from './useOpdQueue'

const DEPTS = 'GET /api/v1/departments?facility_id=fac-1'
const QUEUE_GM = 'GET /opd/queue/gm'
const departments = {
  body: {
    data: [
      { id: 'ent', name: 'ENT' },
      { id: 'gm', name: 'General Medicine' },
    ],
  },
}
const waiting = (n: number) => ({
  token_id: `t${n}`,
  visit_id: `v${n}`,
  token_number: n,
  first_name: 'P',
  last_name: String(n),
  mrn: `M${n}`,
  token_status: 'WAITING',
  visit_status: 'WAITING',
  is_priority: false,
})

// Streams are shared page-wide: every host made here is ended after its test.
const hosts: (() => void)[] = []
function host() {
  const scope = effectScope()
  const queue = scope.run(() => useOpdQueue())!
  hosts.push(() => scope.stop())
  return { queue, stop: () => scope.stop() }
}

beforeEach(() => {
  freshPage()
  FakeEventSource.install()
  vi.useFakeTimers()
  storeSession('tok-1', 'refresh-1', { role: 'DOCTOR', facilityId: 'fac-1' })
})
afterEach(() => {
  hosts.splice(0).forEach((stop) => stop())
  vi.useRealTimers()
})

describe('OPD queue state', () => {
  it('selects General Medicine, loads its rows and reloads on relevant events only', async () => {
    const net = fakeFetch({
      [DEPTS]: departments,
      [QUEUE_GM]: { body: { queue: [waiting(1), waiting(2)] } },
    })
    const { queue } = host()
    await queue.fetchDepartments()
    await vi.advanceTimersByTimeAsync(0)
    expect(queue.selectedDept.value).toBe('gm')
    expect(queue.queuePatients.value).toHaveLength(2)
    const [source] = FakeEventSource.open()
    expect(source!.url).toBe('http://hospital.test/opd/realtime/queue?dept=gm&token=tok-1')

    for (const action of ['created', 'updated', 'status_changed', 'heartbeat', 'other']) {
      source!.emit('message', { action })
    }
    source!.emit('message', 'not json')
    await flushPromises()
    expect(net.callsTo(QUEUE_GM)).toHaveLength(1 + 3)
  })

  it('a reload after a token is called elsewhere replaces only that token', async () => {
    fakeFetch({
      [DEPTS]: departments,
      [QUEUE_GM]: [
        { body: { queue: [waiting(1), waiting(2), waiting(3)] } },
        { body: { queue: [{ ...waiting(2), token_status: 'CALLED' }, waiting(1), waiting(3)] } },
      ],
    })
    const { queue } = host()
    await queue.fetchDepartments()
    await vi.advanceTimersByTimeAsync(0)
    const [one, two, three] = queue.queuePatients.value
    FakeEventSource.open()[0]!.emit('message', { action: 'updated', token_id: 't2' })
    await flushPromises()
    const after = queue.queuePatients.value
    expect(after.map((r) => [r.token_number, r.token_status])).toEqual([
      [2, 'CALLED'],
      [1, 'WAITING'],
      [3, 'WAITING'],
    ])
    // The cards are keyed by token: the same objects draw nothing new.
    expect(after[0]).not.toBe(two)
    expect(after[1]).toBe(one)
    expect(after[2]).toBe(three)
  })

  it('shares one stream between two screens of the same department', async () => {
    fakeFetch({ [DEPTS]: departments, [QUEUE_GM]: { body: { queue: [] } } })
    const board = host()
    const desk = host()
    await board.queue.fetchDepartments()
    await desk.queue.fetchDepartments()
    await vi.advanceTimersByTimeAsync(0)
    expect(FakeEventSource.open()).toHaveLength(1)
    board.stop()
    expect(FakeEventSource.open()).toHaveLength(1)
    desk.stop()
    expect(FakeEventSource.open()).toHaveLength(0)
  })

  it('after a stream failure reloads at once, renewing the session, and reopens with the new token', async () => {
    const net = fakeFetch({
      [DEPTS]: departments,
      [QUEUE_GM]: [
        { body: { queue: [] } },
        { status: 401, body: { error: 'expired' } },
        { body: { queue: [waiting(5)] } },
        { body: { queue: [waiting(5), waiting(6)] } },
      ],
      'POST /auth/refresh': { body: { token: 'tok-2' } },
    })
    const { queue } = host()
    await queue.fetchDepartments()
    await vi.advanceTimersByTimeAsync(0)
    FakeEventSource.open()[0]!.emit('error')
    await flushPromises()
    expect(queue.queuePatients.value.map((r) => r.token_number)).toEqual([5])
    expect(FakeEventSource.open()).toHaveLength(0)

    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS)
    const reopened = FakeEventSource.open()
    expect(reopened).toHaveLength(1)
    expect(reopened[0]!.url).toContain('token=tok-2')
    reopened[0]!.emit('open')
    await flushPromises()
    expect(queue.queuePatients.value).toHaveLength(2)
    expect(net.callsTo('POST /auth/refresh')).toHaveLength(1)
  })

  it('changing department drops the old rows and stream; a late answer for the old one is ignored', async () => {
    let releaseOld!: (v: unknown) => void
    fakeFetch({
      [DEPTS]: departments,
      [QUEUE_GM]: () =>
        new Promise((resolve) => (releaseOld = resolve)).then(() => ({
          body: { queue: [waiting(1)] },
        })),
      'GET /opd/queue/ent': { body: { queue: [waiting(7)] } },
    })
    const { queue } = host()
    void queue.fetchDepartments()
    await vi.advanceTimersByTimeAsync(0)
    await queue.onDeptChange('ent')
    releaseOld(null)
    await flushPromises()
    expect(queue.queuePatients.value.map((r) => r.token_number)).toEqual([7])
    expect(FakeEventSource.open().map((s) => s.url)).toEqual([
      'http://hospital.test/opd/realtime/queue?dept=ent&token=tok-1',
    ])
  })

  it('opens no stream without a session token', async () => {
    freshPage()
    storeSession('gone', null, { role: 'DOCTOR', facilityId: 'fac-1' })
    localStorage.removeItem('velkor_token')
    fakeFetch({ [DEPTS]: departments, [QUEUE_GM]: { body: { queue: [] } } })
    const { queue } = host()
    await queue.fetchDepartments()
    await vi.advanceTimersByTimeAsync(0)
    expect(queue.selectedDept.value).toBe('gm')
    expect(FakeEventSource.all).toHaveLength(0)
  })

  it('calls the first waiting row, reloads after success and keeps rows after a refusal', async () => {
    const net = fakeFetch({
      [DEPTS]: departments,
      [QUEUE_GM]: [
        { body: { queue: [{ ...waiting(1), token_status: 'CALLED' }, waiting(2), waiting(3)] } },
        { body: { queue: [waiting(3)] } },
      ],
      'PATCH /opd/tokens/t2/call': { body: { success: true } },
      'PATCH /opd/tokens/t3/priority': { status: 409, body: { error: 'no' } },
    })
    const { queue } = host()
    await queue.fetchDepartments()
    expect(await queue.callNext()).toBe(true)
    await flushPromises()
    expect(queue.queuePatients.value.map((r) => r.token_number)).toEqual([3])
    expect(await queue.togglePriority(queue.queuePatients.value[0]!)).toBe(false)
    expect(net.callsTo('PATCH /opd/tokens/t3/priority')[0]!.body).toEqual({ isPriority: true })
    expect(net.callsTo(QUEUE_GM)).toHaveLength(2)
  })
})
