import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { freshPage } from '@/core/testing/setup'
import PatientAutocomplete from './PatientAutocomplete.vue'

const meera = { id: 'p7', first_name: 'Meera', last_name: 'Joshi', mrn: 'VK-7', phone: null }

beforeEach(() => {
  freshPage()
  vi.useFakeTimers()
})
afterEach(() => vi.useRealTimers())

function mountPicker() {
  return mount(PatientAutocomplete, {
    props: { placeholder: 'Find patient' },
    global: { plugins: [PrimeVue] },
    attachTo: document.body,
  })
}

describe('PatientAutocomplete', () => {
  it('lists a bare-array answer and emits the chosen patient, then empties itself', async () => {
    const net = fakeFetch({ 'GET /zirirave/patients/search?q=mee%20j&limit=10': { body: [meera] } })
    const picker = mountPicker()
    await picker.get('input').setValue('mee j')
    await vi.advanceTimersByTimeAsync(300)
    await flushPromises()
    expect(net.calls).toHaveLength(1)
    const option = picker.get('[role="option"]')
    expect(option.text()).toContain('Meera Joshi')
    expect(option.text()).toContain('MRN: VK-7 | Phone: N/A')

    await option.trigger('click')
    expect(picker.emitted('select')).toEqual([[meera]])
    expect((picker.get('input').element as HTMLInputElement).value).toBe('')
    expect(picker.find('[role="listbox"]').exists()).toBe(false)
    picker.unmount()
  })

  it('sends nothing for blank text and cancels a pending search when it goes away', async () => {
    const net = fakeFetch({})
    const picker = mountPicker()
    await picker.get('input').setValue('   ')
    await picker.get('input').setValue('asha')
    picker.unmount()
    await vi.advanceTimersByTimeAsync(1000)
    expect(net.calls).toHaveLength(0)
  })
  it('picks by keyboard too: the arrow moves the highlight and Enter chooses it', async () => {
    const arjun = { ...meera, id: 'p8', first_name: 'Arjun', mrn: 'VK-8' }
    fakeFetch({ 'GET /zirirave/patients/search?q=jo&limit=10': { body: [meera, arjun] } })
    Element.prototype.scrollIntoView = vi.fn() // jsdom draws nothing to scroll
    const picker = mountPicker()
    const input = picker.get('input')
    await input.setValue('jo')
    await input.trigger('keydown', { key: 'Enter' }) // nothing is shown yet: nothing is picked
    await vi.advanceTimersByTimeAsync(300)
    await flushPromises()
    expect(input.attributes('role')).toBe('combobox')
    await input.trigger('keydown', { key: 'ArrowDown' })
    expect(picker.get('[aria-selected="true"]').text()).toContain('Arjun')
    await input.trigger('keydown', { key: 'Enter' })
    expect(picker.emitted('select')).toEqual([[arjun]])
    picker.unmount()
  })
})
