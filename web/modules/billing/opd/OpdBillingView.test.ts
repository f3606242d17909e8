import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage } from '@/core/testing/setup'
import { heldReply } from '@/core/testing/replies'
import OpdBillingView from './OpdBillingView.vue'

const paid = {
  id: 'inv1',
  invoice_number: 'OPD/2026-27/000001',
  created_at: '2026-03-01T05:00:00.000Z',
  first_name: 'Asha',
  last_name: 'Verma',
  mrn: 'MRN-1',
  total_amount: '668.00',
  status: 'PAID',
  payment_method: 'UPI',
  amount_paid: '668.00',
  // Fields the screen does not read still reach the receipt.
  tax_amount: '18.00',
  visit_id: 'v1',
}
const pending = {
  ...paid,
  id: 'inv2',
  status: 'PENDING',
  payment_method: null,
  amount_paid: '0.00',
}

beforeEach(() => {
  freshPage()
  vi.useFakeTimers()
  // The toolkit's drop-downs ask for the window's media queries.
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: false,
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  }))
})
afterEach(() => {
  vi.useRealTimers()
  removeFakeHost()
})

const mountView = () =>
  mount(OpdBillingView, { global: { plugins: [PrimeVue] }, attachTo: document.body })

describe('OPD billing', () => {
  it('prints the invoice read whole, with its lines, through the host', async () => {
    const whole = {
      ...paid,
      items: [{ description: 'Consultation Fee', quantity: 1, unitPrice: 650 }],
    }
    fakeFetch({
      'GET /billing/invoices?limit=50': { body: { data: [paid] } },
      'GET /billing/invoices/inv1': { body: { data: whole } },
    })
    const printed: unknown[] = []
    installFakeHost({ ops: { print_receipt: (args) => void printed.push(args) } })
    const view = mountView()
    await flushPromises()
    const print = view.findAll('button').find((b) => b.text() === 'Print')
    await print!.trigger('click')
    await flushPromises()
    await vi.advanceTimersByTimeAsync(100)
    await flushPromises()
    expect(printed).toEqual([{ receiptJson: JSON.stringify(whole) }])
    expect(view.find('[role="alert"]').exists()).toBe(false)
    view.unmount()
  })

  it('prints the listed totals when the invoice cannot be read, and says the lines are missing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    fakeFetch({
      'GET /billing/invoices?limit=50': { body: { data: [paid] } },
      'GET /billing/invoices/inv1': { status: 404, body: { error: 'Invoice not found' } },
    })
    const printed: unknown[] = []
    installFakeHost({ ops: { print_receipt: (args) => void printed.push(args) } })
    const view = mountView()
    await flushPromises()
    await view
      .findAll('button')
      .find((b) => b.text() === 'Print')!
      .trigger('click')
    await flushPromises()
    await vi.advanceTimersByTimeAsync(100)
    await flushPromises()
    expect(printed).toEqual([{ receiptJson: JSON.stringify(paid) }])
    expect(view.find('[role="alert"]').text()).toBe(
      `The receipt of ${paid.invoice_number} was printed without its lines: Invoice not found.`,
    )
    view.unmount()
  })

  it('books a payment only once it is confirmed, and once however often it is pressed', async () => {
    const answer = heldReply()
    const net = fakeFetch({
      'GET /billing/invoices?limit=50': [
        { body: { data: [pending] } },
        { body: { data: [{ ...pending, status: 'PAID' }] } },
      ],
      'PATCH /billing/invoices/inv2/pay': () => answer.reply,
    })
    const view = mountView()
    await flushPromises()
    const button = (text: string) =>
      [...document.body.querySelectorAll('button')].find((b) => b.textContent?.trim() === text)
    const dialog = () => document.body.querySelector('[role="dialog"]')

    // "Cash" asks with the amount and method; Escape leaves the invoice unpaid.
    button('Cash')!.click()
    await flushPromises()
    expect(dialog()?.textContent).toContain('₹668.00')
    expect(dialog()?.textContent).toContain('Cash')
    dialog()!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))
    await flushPromises()
    await vi.advanceTimersByTimeAsync(500)
    expect(dialog()).toBeNull()
    expect(net.callsTo('PATCH /billing/invoices/inv2/pay')).toHaveLength(0)

    // "UPI", then its confirmation: focus waits on the confirming button (Enter books it).
    button('UPI')!.click()
    await flushPromises()
    const confirm = button('Confirm UPI Payment')!
    expect(document.activeElement).toBe(confirm)
    confirm.click()
    confirm.click()
    await flushPromises()
    expect(net.callsTo('PATCH /billing/invoices/inv2/pay')).toHaveLength(1)
    expect(net.callsTo('PATCH /billing/invoices/inv2/pay')[0]?.body).toEqual({
      paymentMethod: 'UPI',
    })
    answer.release({ body: { data: { ...pending, status: 'PAID' } } })
    await flushPromises()
    expect(view.text()).toContain('PAID')
    view.unmount()
  })
})
