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
    vi.spyOn(console, 'warn').mockImplementation(() => {})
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
})
