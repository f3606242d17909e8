import { reactive } from 'vue'
import { errorText } from '@/core/api/errors'
import { createLatest, isAbortError, type Latest } from '@/core/api/latest'
import {
  completeOrder,
  fetchAdmission,
  fetchLabCatalog,
  fetchNurseNotes,
  fetchOrders,
  fetchPatientLabOrders,
  fetchRoundNotes,
  fetchVitals,
  saveNurseNote,
  saveOrder,
  saveRoundNote,
  saveVitals,
  type OrderBody,
} from '../api'
import { localToUtc } from '../inpatient-rules'
import type {
  Admission,
  BedsideOrder,
  LabOrderLine,
  LabTestOption,
  NurseNote,
  NurseNoteForm,
  OrderForm,
  RoundNote,
  RoundNoteForm,
  VitalsEntry,
  VitalsForm,
} from '../types'

export const CENSUS_TABS = [
  { key: 'overview', label: 'Overview', icon: 'pi pi-home' },
  { key: 'rounds', label: 'Round Notes', icon: 'pi pi-file-edit' },
  { key: 'nursing', label: 'Nurse Notes', icon: 'pi pi-heart' },
  { key: 'vitals', label: 'Vitals Flowsheet', icon: 'pi pi-chart-line' },
  { key: 'orders', label: 'Orders', icon: 'pi pi-list-check' },
  { key: 'labs', label: 'Lab Results', icon: 'pi pi-chart-bar' },
  { key: 'billing', label: 'Billing', icon: 'pi pi-wallet' },
  { key: 'transfers', label: 'Transfers', icon: 'pi pi-arrow-right-arrow-left' },
] as const

export type CensusTab = (typeof CENSUS_TABS)[number]['key']
type LoadedTab = 'rounds' | 'nursing' | 'vitals' | 'orders' | 'labs'
type FormKey = 'round' | 'nurse' | 'vitals' | 'order'

export const emptyRoundForm = (): RoundNoteForm => ({
  note_type: 'ROUND',
  subjective: '',
  objective: '',
  assessment: '',
  plan: '',
  consultant_fee: 0,
})
export const emptyNurseForm = (): NurseNoteForm => ({ shift: 'MORNING', note: '' })
export const emptyVitalsForm = (): VitalsForm => ({
  temperature: '',
  pulse: '',
  spo2: '',
  systolic_bp: '',
  diastolic_bp: '',
  respiratory_rate: '',
  blood_glucose: '',
  gcs_score: '',
  notes: '',
})
export const emptyOrderForm = (): OrderForm => ({
  order_type: 'MEDICATION',
  priority: 'ROUTINE',
  item_id: '',
  item_name: '',
  description: '',
  scheduled: '',
})

/** An order can be placed once it names an item or says what to do. */
export function orderReady(form: OrderForm): boolean {
  return Boolean(form.item_id || form.item_name.trim() || form.description.trim())
}

/** The order form as sent: only the item its type uses, the schedule as an instant in UTC. */
export function orderBody(form: OrderForm): OrderBody {
  const body: OrderBody = {
    order_type: form.order_type,
    priority: form.priority,
    description: form.description,
  }
  if (form.order_type === 'LAB') {
    if (form.item_id) body.item_id = form.item_id
  } else if (form.item_name.trim()) {
    body.item_name = form.item_name.trim()
  }
  const scheduled = localToUtc(form.scheduled)
  if (scheduled) body.scheduled_at = scheduled
  return body
}

const TAB_ERRORS: Record<LoadedTab, string> = {
  rounds: 'Failed to load round notes',
  nursing: 'Failed to load nurse notes',
  vitals: 'Failed to load vitals',
  orders: 'Failed to load orders',
  labs: 'Failed to load lab results',
}

function createCensus(admissionId: string) {
  const latest: Record<LoadedTab | 'admission', Latest> = {
    admission: createLatest(),
    rounds: createLatest(),
    nursing: createLatest(),
    vitals: createLatest(),
    orders: createLatest(),
    labs: createLatest(),
  }
  let catalogAsked = false

  const state = reactive({
    admissionId,
    admission: null as Admission | null,
    loading: true,
    error: null as string | null,
    tab: 'overview' as CensusTab,
    transferCounter: 0,
    notes: [] as RoundNote[],
    nurseNotes: [] as NurseNote[],
    vitals: [] as VitalsEntry[],
    /** The vitals tab has loaded at least once (the overview shows its first row). */
    vitalsSeen: false,
    orders: [] as BedsideOrder[],
    labOrders: [] as LabOrderLine[],
    labCatalog: [] as LabTestOption[],
    tabLoading: {} as Partial<Record<LoadedTab, boolean>>,
    tabError: {} as Partial<Record<LoadedTab, string | null>>,
    roundForm: emptyRoundForm(),
    nurseForm: emptyNurseForm(),
    vitalsForm: emptyVitalsForm(),
    orderForm: emptyOrderForm(),
    saving: {} as Partial<Record<FormKey, boolean>>,
    saveError: {} as Partial<Record<FormKey, string | null>>,
    orderError: null as string | null,
  })

  async function loadAdmission() {
    const ticket = latest.admission.begin()
    try {
      const detail = await fetchAdmission(admissionId, ticket.signal)
      if (!ticket.current) return
      state.admission = detail
      state.error = null
      if (state.tab === 'labs') void loadTab('labs')
    } catch (error) {
      if (isAbortError(error) || !ticket.current) return
      state.error = errorText(error, 'Failed to load admission details', {
        network: 'Error loading admission',
      })
    } finally {
      if (ticket.current) state.loading = false
    }
  }

  function setTab(tab: CensusTab) {
    state.tab = tab
    if (tab !== 'overview' && tab !== 'transfers' && tab !== 'billing') void loadTab(tab)
  }

  async function loadTab(tab: LoadedTab) {
    if (tab === 'labs' && !state.admission?.patient_id) return
    if (tab === 'orders' && !catalogAsked) {
      catalogAsked = true
      fetchLabCatalog()
        .then((list) => (state.labCatalog = list))
        .catch((error) => console.warn('[Velkor] Failed to load the lab catalogue', error))
    }
    const ticket = latest[tab].begin()
    state.tabLoading[tab] = true
    try {
      const signal = ticket.signal
      if (tab === 'rounds') {
        const rows = await fetchRoundNotes(admissionId, signal)
        if (ticket.current) state.notes = rows
      } else if (tab === 'nursing') {
        const rows = await fetchNurseNotes(admissionId, signal)
        if (ticket.current) state.nurseNotes = rows
      } else if (tab === 'vitals') {
        const rows = await fetchVitals(admissionId, signal)
        if (ticket.current) {
          state.vitals = rows
          state.vitalsSeen = true
        }
      } else if (tab === 'orders') {
        const rows = await fetchOrders(admissionId, signal)
        if (ticket.current) state.orders = rows
      } else {
        const rows = await fetchPatientLabOrders(state.admission?.patient_id ?? '', signal)
        if (ticket.current) state.labOrders = rows
      }
      if (ticket.current) state.tabError[tab] = null
    } catch (error) {
      // A failed load says so; what the tab showed before is not passed off as current.
      if (isAbortError(error) || !ticket.current) return
      state.tabError[tab] = errorText(error, TAB_ERRORS[tab])
    } finally {
      if (ticket.current) state.tabLoading[tab] = false
    }
  }

  function reloadCurrent() {
    setTab(state.tab)
  }

  /** Runs a save; on success resets its form and reloads the current tab, else keeps it. */
  async function save(
    key: FormKey,
    send: () => Promise<void>,
    reset: () => void,
    fallback: string,
  ) {
    if (state.saving[key]) return
    state.saving[key] = true
    state.saveError[key] = null
    try {
      await send()
      reset()
      reloadCurrent()
    } catch (error) {
      state.saveError[key] = errorText(error, fallback)
    } finally {
      state.saving[key] = false
    }
  }

  function saveRound() {
    return save(
      'round',
      () => saveRoundNote(admissionId, { ...state.roundForm }),
      () => (state.roundForm = emptyRoundForm()),
      'The round note could not be saved',
    )
  }
  function saveNurse() {
    return save(
      'nurse',
      () => saveNurseNote(admissionId, { ...state.nurseForm }),
      () => (state.nurseForm = emptyNurseForm()),
      'The nurse note could not be saved',
    )
  }
  function saveVitalsEntry() {
    return save(
      'vitals',
      () => saveVitals(admissionId, { ...state.vitalsForm }),
      () => (state.vitalsForm = emptyVitalsForm()),
      'The vitals could not be saved',
    )
  }
  function placeOrder() {
    if (!orderReady(state.orderForm)) return Promise.resolve()
    return save(
      'order',
      () => saveOrder(admissionId, orderBody(state.orderForm)),
      () => (state.orderForm = emptyOrderForm()),
      'The order could not be placed',
    )
  }

  async function complete(orderId: string) {
    state.orderError = null
    try {
      await completeOrder(admissionId, orderId)
    } catch (error) {
      state.orderError = errorText(error, 'The order could not be marked complete')
    }
    void loadTab('orders')
  }

  function clearOrderError() {
    state.orderError = null
  }

  function transferred() {
    state.transferCounter++
    void loadAdmission()
  }

  function dispose() {
    Object.values(latest).forEach((l) => l.cancel())
  }

  return Object.assign(state, {
    clearOrderError,
    loadAdmission,
    setTab,
    loadTab,
    reloadCurrent,
    save,
    saveRound,
    saveNurse,
    saveVitalsEntry,
    placeOrder,
    complete,
    transferred,
    dispose,
  })
}

export type CensusState = ReturnType<typeof createCensus>

const censuses = new Map<string, CensusState>()

/** The census state of an admission, shared by the census view and its two panels. */
export function useCensus(admissionId: string): CensusState {
  let census = censuses.get(admissionId)
  if (!census) {
    census = createCensus(admissionId)
    censuses.set(admissionId, census)
  }
  return census
}

/** Ends an admission's census state (when its view goes). */
export function discardCensus(admissionId: string): void {
  censuses.get(admissionId)?.dispose()
  censuses.delete(admissionId)
}
