import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises, mount } from '@vue/test-utils'
import PrimeVue from 'primevue/config'
import { defineComponent, h } from 'vue'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { freshPage, storeSession } from '@/core/testing/setup'
import StartVisitDialog from './StartVisitDialog.vue'
import { useStartVisit } from './useStartVisit'

// In the desktop application the token slip stays offered after the visit is created: the
// success no longer closes itself, the slip prints and then the dialog closes.

const network = {
  'GET /api/v1/departments?facility_id=fac-1': { body: { data: [{ id: 'd1', name: 'ENT' }] } },
  'GET /api/v1/staff-users?role=DOCTOR&facility_id=fac-1': { body: { data: [] } },
  'GET /api/v1/facilities': { body: { data: [{ id: 'fac-1', name: 'Velkor Pune' }] } },
  'POST /opd/visits': { status: 201, body: { tokenNumber: 12 } },
}

beforeEach(() => {
  freshPage()
  storeSession('token', null, { username: 'r', role: 'RECEPTIONIST', facilityId: 'fac-1' })
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: false,
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  }))
})
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  removeFakeHost()
  document.body.innerHTML = ''
})

function mountDialog(onSuccess: () => void) {
  let state!: ReturnType<typeof useStartVisit>
  const Host = defineComponent({
    setup() {
      state = useStartVisit(onSuccess)
      return () => h(StartVisitDialog, { state })
    },
  })
  const wrapper = mount(Host, { global: { plugins: [PrimeVue] }, attachTo: document.body })
  return { wrapper, state: () => state }
}

const slipButton = () =>
  document.body.querySelector<HTMLButtonElement>('[data-testid="print-token-slip"]')

async function startVisit(state: ReturnType<typeof useStartVisit>) {
  state.openStartVisit('p1', 'Asha')
  await flushPromises()
  state.selectedDept.value = 'd1'
  await state.confirmStartVisit()
  await flushPromises()
}

describe('the token slip after a visit starts, in the desktop application', () => {
  it('stays offered until printed, then the dialog closes and the host follows up', async () => {
    fakeFetch(network)
    const slips: unknown[] = []
    installFakeHost({
      ops: {
        print_token_slip: (args) => {
          slips.push(JSON.parse(String(args?.tokenJson)))
          return { printer: 'Reception', title: 'Token 12' }
        },
      },
    })
    const onSuccess = vi.fn()
    // The clock only: promises and the page's other queues run as they do.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    const { wrapper, state } = mountDialog(onSuccess)
    await startVisit(state())
    // Long past the browser's 1.8 s: still open, the slip's button focused for Enter.
    vi.advanceTimersByTime(5000)
    await flushPromises()
    expect(state().startVisitModalOpen.value).toBe(true)
    expect(document.activeElement).toBe(slipButton())
    expect(onSuccess).not.toHaveBeenCalled()

    slipButton()!.click()
    await flushPromises()
    expect(slips).toEqual([
      expect.objectContaining({ token_number: 12, department_name: 'ENT', first_name: 'Asha' }),
    ])
    expect(state().startVisitModalOpen.value).toBe(false)
    expect(onSuccess).toHaveBeenCalledOnce()
    wrapper.unmount()
  })

  it("keeps the dialog and says the printer's reason when the slip fails; Close follows up once", async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    fakeFetch(network)
    installFakeHost({
      ops: {
        print_token_slip: () => {
          throw new Error('Printer "Reception" is out of paper')
        },
      },
    })
    const onSuccess = vi.fn()
    const { wrapper, state } = mountDialog(onSuccess)
    await startVisit(state())
    slipButton()!.click()
    await flushPromises()
    expect(document.body.querySelector('[role="alert"]')?.textContent?.trim()).toBe(
      'The token slip could not be printed. Printer "Reception" is out of paper',
    )
    expect(state().startVisitModalOpen.value).toBe(true)
    const close = [...document.body.querySelectorAll('button')].find(
      (b) => b.textContent?.trim() === 'Close',
    )
    close!.click()
    await flushPromises()
    expect(state().startVisitModalOpen.value).toBe(false)
    expect(onSuccess).toHaveBeenCalledOnce()
    wrapper.unmount()
  })
})
