import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage } from '@/core/testing/setup'
import { heldReply } from '@/core/testing/replies'
import { useWalkin } from './useWalkin'

const priced = (ids: string[], each = 100): Reply => ({
  body: {
    tests: ids.map((id) => ({ id, test_name: id, price: each })),
    totalAmount: String(ids.length * each),
  },
})

beforeEach(freshPage)

function counter() {
  const walkin = useWalkin()
  walkin.choosePatient({ id: 'p1', first_name: 'Asha', last_name: 'Verma' })
  return walkin
}

describe('walk-in estimate', () => {
  it('applies only the newest answer and cannot be charged while one is pending', async () => {
    const first = heldReply()
    const second = heldReply()
    const replies = [first.reply, second.reply]
    const net = fakeFetch({
      'GET /zodoza/catalog': { body: { data: [] } },
      'POST /zodoza/walkin/estimate': () => replies.shift()!,
    })
    const walkin = counter()
    walkin.select(['a'])
    await flushPromises()
    walkin.select(['b', 'a'])
    walkin.select(['a', 'b']) // the same set: no new request
    await flushPromises()
    expect(net.callsTo('POST /zodoza/walkin/estimate')).toHaveLength(2)
    expect(walkin.canOrder.value).toBe(false)
    second.release(priced(['a', 'b']))
    await flushPromises()
    expect(walkin.canOrder.value).toBe(true)
    first.release(priced(['a'], 999))
    await flushPromises()
    expect(walkin.estimate.value?.totalAmount).toBe('200')
  })

  it('a refused estimate leaves nothing to charge; the last test unticked is an empty estimate', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const replies: Reply[] = [
      priced(['a']),
      { status: 400, body: { error: 'Unknown test' } },
      priced([]),
    ]
    const net = fakeFetch({
      'GET /zodoza/catalog': { body: { data: [] } },
      'POST /zodoza/walkin/estimate': () => replies.shift()!,
    })
    const walkin = counter()
    walkin.select(['a'])
    await flushPromises()
    expect(walkin.hasEstimate.value).toBe(true)
    walkin.setPayer('INSURANCE')
    await flushPromises()
    expect(walkin.estimate.value).toBeNull()
    expect(walkin.canOrder.value).toBe(false)
    walkin.select([])
    await flushPromises()
    expect(net.callsTo('POST /zodoza/walkin/estimate').at(-1)?.body).toEqual({
      testIds: [],
      payerType: 'INSURANCE',
    })
    expect(walkin.hasEstimate.value).toBe(false)
  })

  it('an order clears the tests and keeps the patient for the next one', async () => {
    const net = fakeFetch({
      'GET /zodoza/catalog': { body: { data: [] } },
      'POST /zodoza/walkin/estimate': priced(['a']),
      'POST /zodoza/walkin/order': { status: 201, body: { invoiceNumber: 'LAB/2026-27/000009' } },
    })
    const walkin = counter()
    walkin.paymentMethod.value = 'UPI'
    walkin.select(['a'])
    await flushPromises()
    await walkin.order()
    expect(net.callsTo('POST /zodoza/walkin/order')[0]?.body).toEqual({
      patientId: 'p1',
      testIds: ['a'],
      paymentMethod: 'UPI',
      payerType: 'GENERAL',
    })
    expect(walkin.invoiceNumber.value).toBe('LAB/2026-27/000009')
    expect(walkin.orderMessage.value).toBe('Order placed and invoice generated successfully.')
    expect(walkin.selected.value).toEqual([])
    expect(walkin.estimate.value).toBeNull()
    expect(walkin.patientId.value).toBe('p1')
  })
})

describe('quick registration', () => {
  it('needs both names before sending, and shows the server refusal', async () => {
    const net = fakeFetch({
      'POST /api/v1/patients': {
        status: 400,
        body: {
          error: 'Patient details are not valid',
          details: { phone: 'must be exactly 10 digits' },
        },
      },
    })
    const walkin = useWalkin()
    walkin.quick.first_name = 'Asha'
    expect(await walkin.register()).toBe(false)
    expect(walkin.registerError.value).toBe('First name and last name are required.')
    expect(net.calls).toHaveLength(0)
    walkin.quick.last_name = 'Verma'
    expect(await walkin.register()).toBe(false)
    // The refusal in words, its reason kept for the field it names: never raw JSON.
    expect(walkin.registerError.value).toBe('Patient details are not valid')
    expect(walkin.registerFieldErrors.value).toEqual({ phone: 'must be exactly 10 digits' })
    expect(net.callsTo('POST /api/v1/patients')[0]?.body).toMatchObject({ gender: 'M' })
  })
})
