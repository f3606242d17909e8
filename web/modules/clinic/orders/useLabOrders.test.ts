import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { effectScope } from 'vue'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { useLabOrders } from './useLabOrders'

let scope: ReturnType<typeof effectScope>
function labs() {
  scope = effectScope()
  return scope.run(() => useLabOrders())!
}

beforeEach(() => {
  freshPage()
  storeSession('tok', null, { role: 'DOCTOR', facilityId: 'fac-1' })
})
afterEach(() => scope?.stop())

describe('desk orders', () => {
  it.each<{ name: string; picks: string[]; reply: Reply; ordered: string[]; text: string }>([
    {
      name: 'one of two already on order: both marked',
      picks: ['a', 'b'],
      reply: { status: 201, body: { orderId: 'o1', skipped: ['a'] } },
      ordered: ['x', 'a', 'b'],
      text: 'Lab order placed successfully',
    },
    {
      name: 'every pick already on order: nothing marked',
      picks: ['a'],
      reply: { body: { orderId: null, skipped: ['a'] } },
      ordered: ['x'],
      text: 'Tests were already ordered.',
    },
    {
      name: 'refused with the server text',
      picks: ['a', 'b'],
      reply: { status: 409, body: { error: 'A cancelled visit takes no orders' } },
      ordered: ['x'],
      text: 'A cancelled visit takes no orders',
    },
    {
      name: 'refused without text',
      picks: ['a'],
      reply: { status: 500, text: 'oops' },
      ordered: ['x'],
      text: 'Failed to place lab order',
    },
    {
      name: 'a success that is not JSON',
      picks: ['a'],
      reply: { status: 200, text: '<html>' },
      ordered: ['x'],
      text: 'Network error placing lab order',
    },
  ])('$name', async ({ picks, reply, ordered, text }) => {
    const net = fakeFetch({
      'GET /zodoza/orders/visit/v1': { body: { testIds: ['x'] } },
      'POST /zodoza/orders': reply,
    })
    const l = labs()
    await l.loadVisitOrders('v1')
    for (const id of picks) l.toggleTest(id)
    await l.placeLabOrder('p1')
    expect(net.calls.at(-1)?.body).toEqual({ patientId: 'p1', visitId: 'v1', testIds: picks })
    expect([...l.orderedTestIds.value].sort()).toEqual([...ordered].sort())
    expect(l.labOrderSuccess.value || l.labOrderError.value).toBe(text)
    // Picks are spent by an answered order and kept by a refused one.
    const refused = (reply.status ?? 200) >= 400 || reply.text !== undefined
    expect(l.selectedTests.value).toEqual(refused ? picks : [])
    expect(l.orderingLabs.value).toBe(false)
  })

  it('ignores a click on an ordered test and toggles the others in picking order', async () => {
    fakeFetch({ 'GET /zodoza/orders/visit/v1': { body: { testIds: ['x'] } } })
    const l = labs()
    await l.loadVisitOrders('v1')
    for (const id of ['x', 'b', 'a', 'c', 'b']) l.toggleTest(id)
    expect(l.selectedTests.value).toEqual(['a', 'c'])
  })

  it("opening another visit clears the picks and messages, and a late answer of the first visit's orders is dropped", async () => {
    let releaseV1!: () => void
    const slow = new Promise<void>((resolve) => (releaseV1 = resolve))
    fakeFetch({
      'GET /zodoza/orders/visit/v1': async () => (await slow, { body: { testIds: ['a'] } }),
      'GET /zodoza/orders/visit/v2': { body: { testIds: ['b'] } },
    })
    const l = labs()
    void l.loadVisitOrders('v1')
    l.toggleTest('c')
    await l.loadVisitOrders('v2')
    releaseV1()
    await flushPromises()
    expect([...l.orderedTestIds.value]).toEqual(['b'])
    expect(l.selectedTests.value).toEqual([])
  })

  it('sends nothing without a resolved patient or without picks', async () => {
    const net = fakeFetch({ 'GET /zodoza/orders/visit/v1': { body: { testIds: [] } } })
    const l = labs()
    await l.loadVisitOrders('v1')
    await l.placeLabOrder('p1')
    l.toggleTest('a')
    await l.placeLabOrder(null)
    expect(net.calls.map((c) => c.method)).toEqual(['GET'])
  })
})
