import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { freshPage } from '@/core/testing/setup'
import DrugAutocomplete from './DrugAutocomplete.vue'

const mox = { id: 'd1', name: 'Mox', generic_name: 'Amoxicillin', schedule: 'H', is_active: true }

beforeEach(() => {
  freshPage()
  vi.useFakeTimers()
})
afterEach(() => vi.useRealTimers())

function mountField(endpoint: string) {
  return mount(DrugAutocomplete, {
    props: { placeholder: 'Search drug...', endpoint },
    global: { plugins: [PrimeVue] },
    attachTo: document.body,
  })
}

describe('DrugAutocomplete', () => {
  it.each([
    ['/dirirar/drugs/search', 'GET /dirirar/drugs/search?q=mo%20x&limit=10', { data: [mox] }],
    // A bare list, and an endpoint that already holds a query.
    [
      '/api/v1/drug-catalog?active=true',
      'GET /api/v1/drug-catalog?active=true&q=mo%20x&limit=10',
      [mox],
    ],
  ])(
    'searches %s with the untrimmed text and emits the chosen drug',
    async (endpoint, call, body) => {
      const net = fakeFetch({ [call]: { body } })
      const field = mountField(endpoint)
      await field.get('input').setValue('mo x')
      await vi.advanceTimersByTimeAsync(300)
      await flushPromises()
      expect(net.calls).toHaveLength(1)
      const option = field.get('[role="option"]')
      expect(option.text()).toContain('Amoxicillin')
      await option.trigger('click')
      expect(field.emitted('select')).toEqual([[mox]])
      expect(field.find('[role="listbox"]').exists()).toBe(false)
      field.unmount()
    },
  )

  it('sends nothing for spaces, and a failed search keeps the list', async () => {
    const net = fakeFetch({
      'GET /dirirar/drugs/search?q=mox&limit=10': { body: { data: [mox] } },
      'GET /dirirar/drugs/search?q=moxx&limit=10': { status: 500, body: { error: 'down' } },
    })
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const field = mountField('/dirirar/drugs/search')
    await field.get('input').setValue('   ')
    await vi.advanceTimersByTimeAsync(1000)
    expect(net.calls).toHaveLength(0)
    await field.get('input').setValue('mox')
    await vi.advanceTimersByTimeAsync(300)
    await flushPromises()
    await field.get('input').setValue('moxx')
    await vi.advanceTimersByTimeAsync(300)
    await flushPromises()
    expect(net.calls).toHaveLength(2)
    expect(field.findAll('[role="option"]')).toHaveLength(1)
    field.unmount()
  })

  it('is driven by the keyboard: arrows move, Enter picks, Escape closes', async () => {
    const crocin = { ...mox, id: 'd2', name: 'Crocin', generic_name: 'Paracetamol' }
    const dolo = { ...mox, id: 'd3', name: 'Dolo', generic_name: 'Paracetamol' }
    fakeFetch({ 'GET /dirirar/drugs/search?q=o&limit=10': { body: { data: [mox, crocin, dolo] } } })
    Element.prototype.scrollIntoView = vi.fn() // jsdom draws nothing to scroll
    const field = mountField('/dirirar/drugs/search')
    const input = field.get('input')
    // Enter before any result is shown picks nothing.
    await input.setValue('o')
    await input.trigger('keydown', { key: 'Enter' })
    expect(field.emitted('select')).toBeUndefined()
    await vi.advanceTimersByTimeAsync(300)
    await flushPromises()

    const highlighted = () => field.get('[aria-selected="true"]').text()
    expect(highlighted()).toContain('Mox')
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown'])
      await input.trigger('keydown', { key })
    expect(highlighted()).toContain('Dolo') // stops at the last
    await input.trigger('keydown', { key: 'ArrowUp' })
    expect(highlighted()).toContain('Crocin')
    expect(input.attributes('aria-activedescendant')).toBe(
      field.get('[aria-selected="true"]').attributes('id'),
    )

    // Escape closes the list without leaving the field; ArrowDown opens it again.
    const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true })
    input.element.dispatchEvent(escape)
    await flushPromises()
    expect(escape.defaultPrevented).toBe(true)
    expect(field.find('[role="listbox"]').exists()).toBe(false)
    await input.trigger('keydown', { key: 'ArrowDown' })
    expect(highlighted()).toContain('Crocin')

    await input.trigger('keydown', { key: 'Enter' })
    expect(field.emitted('select')).toEqual([[crocin]])
    expect((input.element as HTMLInputElement).value).toBe('')
    expect(field.find('[role="listbox"]').exists()).toBe(false)
    field.unmount()
  })
})
