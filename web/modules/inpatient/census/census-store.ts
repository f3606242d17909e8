import { defineStore, getActivePinia } from 'pinia'
import { reactive, ref } from 'vue'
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
} from '../api'
import type {
  Admission,
  BedsideOrder,
  LabOrderLine,
  LabTestOption,
  NurseNote,
  RoundNote,
  VitalsEntry,
} from '../types'
import {
  emptyNurseForm,
  emptyOrderForm,
  emptyRoundForm,
  emptyVitalsForm,
  orderBody,
  orderReady,
  type CensusTab,
  type FormKey,
  type LoadedTab,
} from './census-forms'

// One admitted patient's census, shared by the census view and its two side panels: a store per
// admission (id `inpatientCensus/<admission id>`), ended with discardCensus when the view goes.

const TAB_ERRORS: Record<LoadedTab, string> = {
  rounds: 'Failed to load round notes',
  nursing: 'Failed to load nurse notes',
  vitals: 'Failed to load vitals',
  orders: 'Failed to load orders',
  labs: 'Failed to load lab results',
}

const storeId = (admissionId: string) => `inpatientCensus/${admissionId}`

function censusSetup(admissionId: string) {
  // --- state
  const admission = ref<Admission | null>(null)
  const loading = ref(true)
  const error = ref<string | null>(null)
  const tab = ref<CensusTab>('overview')
  const transferCounter = ref(0)
  const notes = ref<RoundNote[]>([])
  const nurseNotes = ref<NurseNote[]>([])
  const vitals = ref<VitalsEntry[]>([])
  /** The vitals tab has loaded at least once (the overview shows its first row). */
  const vitalsSeen = ref(false)
  const orders = ref<BedsideOrder[]>([])
  const labOrders = ref<LabOrderLine[]>([])
  const labCatalog = ref<LabTestOption[]>([])
  const tabLoading = reactive<Partial<Record<LoadedTab, boolean>>>({})
  const tabError = reactive<Partial<Record<LoadedTab, string | null>>>({})
  const roundForm = ref(emptyRoundForm())
  const nurseForm = ref(emptyNurseForm())
  const vitalsForm = ref(emptyVitalsForm())
  const orderForm = ref(emptyOrderForm())
  const saving = reactive<Partial<Record<FormKey, boolean>>>({})
  const saveError = reactive<Partial<Record<FormKey, string | null>>>({})
  const orderError = ref<string | null>(null)

  const latest: Record<LoadedTab | 'admission', Latest> = {
    admission: createLatest(),
    rounds: createLatest(),
    nursing: createLatest(),
    vitals: createLatest(),
    orders: createLatest(),
    labs: createLatest(),
  }
  let catalogAsked = false

  // --- actions
  async function loadAdmission() {
    const ticket = latest.admission.begin()
    try {
      const detail = await fetchAdmission(admissionId, ticket.signal)
      if (!ticket.current) return
      admission.value = detail
      error.value = null
      if (tab.value === 'labs') void loadTab('labs')
    } catch (failure) {
      if (isAbortError(failure) || !ticket.current) return
      error.value = errorText(failure, 'Failed to load admission details', {
        network: 'Error loading admission',
      })
    } finally {
      if (ticket.current) loading.value = false
    }
  }

  function setTab(next: CensusTab) {
    tab.value = next
    if (next !== 'overview' && next !== 'transfers' && next !== 'billing') void loadTab(next)
  }

  async function loadTab(which: LoadedTab) {
    if (which === 'labs' && !admission.value?.patient_id) return
    if (which === 'orders' && !catalogAsked) {
      catalogAsked = true
      fetchLabCatalog()
        .then((list) => (labCatalog.value = list))
        .catch((failure) => console.warn('[Velkor] Failed to load the lab catalogue', failure))
    }
    const ticket = latest[which].begin()
    tabLoading[which] = true
    try {
      const signal = ticket.signal
      if (which === 'rounds') {
        const rows = await fetchRoundNotes(admissionId, signal)
        if (ticket.current) notes.value = rows
      } else if (which === 'nursing') {
        const rows = await fetchNurseNotes(admissionId, signal)
        if (ticket.current) nurseNotes.value = rows
      } else if (which === 'vitals') {
        const rows = await fetchVitals(admissionId, signal)
        if (ticket.current) {
          vitals.value = rows
          vitalsSeen.value = true
        }
      } else if (which === 'orders') {
        const rows = await fetchOrders(admissionId, signal)
        if (ticket.current) orders.value = rows
      } else {
        const rows = await fetchPatientLabOrders(admission.value?.patient_id ?? '', signal)
        if (ticket.current) labOrders.value = rows
      }
      if (ticket.current) tabError[which] = null
    } catch (failure) {
      // A failed load says so; what the tab showed before is not passed off as current.
      if (isAbortError(failure) || !ticket.current) return
      tabError[which] = errorText(failure, TAB_ERRORS[which])
    } finally {
      if (ticket.current) tabLoading[which] = false
    }
  }

  function reloadCurrent() {
    setTab(tab.value)
  }

  /** Runs a save; on success resets its form and reloads the current tab, else keeps it. */
  async function save(
    key: FormKey,
    send: () => Promise<void>,
    reset: () => void,
    fallback: string,
  ) {
    if (saving[key]) return
    saving[key] = true
    saveError[key] = null
    try {
      await send()
      reset()
      reloadCurrent()
    } catch (failure) {
      saveError[key] = errorText(failure, fallback)
    } finally {
      saving[key] = false
    }
  }

  function saveRound() {
    return save(
      'round',
      () => saveRoundNote(admissionId, { ...roundForm.value }),
      () => (roundForm.value = emptyRoundForm()),
      'The round note could not be saved',
    )
  }
  function saveNurse() {
    return save(
      'nurse',
      () => saveNurseNote(admissionId, { ...nurseForm.value }),
      () => (nurseForm.value = emptyNurseForm()),
      'The nurse note could not be saved',
    )
  }
  function saveVitalsEntry() {
    return save(
      'vitals',
      () => saveVitals(admissionId, { ...vitalsForm.value }),
      () => (vitalsForm.value = emptyVitalsForm()),
      'The vitals could not be saved',
    )
  }
  function placeOrder(safetyOverride?: { reason: string }) {
    if (!orderReady(orderForm.value)) return Promise.resolve()
    return save(
      'order',
      () => saveOrder(admissionId, { ...orderBody(orderForm.value), safetyOverride }),
      () => (orderForm.value = emptyOrderForm()),
      'The order could not be placed',
    )
  }

  async function complete(orderId: string) {
    orderError.value = null
    try {
      await completeOrder(admissionId, orderId)
    } catch (failure) {
      orderError.value = errorText(failure, 'The order could not be marked complete')
    }
    void loadTab('orders')
  }

  function clearOrderError() {
    orderError.value = null
  }

  function transferred() {
    transferCounter.value++
    void loadAdmission()
  }

  /** Cancels every load still running. */
  function cancelLoads() {
    Object.values(latest).forEach((l) => l.cancel())
  }

  return {
    admissionId,
    admission,
    loading,
    error,
    tab,
    transferCounter,
    notes,
    nurseNotes,
    vitals,
    vitalsSeen,
    orders,
    labOrders,
    labCatalog,
    tabLoading,
    tabError,
    roundForm,
    nurseForm,
    vitalsForm,
    orderForm,
    saving,
    saveError,
    orderError,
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
    cancelLoads,
  }
}

/** The census store of an admission, shared by the census view and its two panels. */
export function useCensusStore(admissionId: string) {
  return defineStore(storeId(admissionId), () => censusSetup(admissionId))()
}

export type CensusStore = ReturnType<typeof useCensusStore>

/** Ends an admission's census store (when its view goes). */
export function discardCensus(admissionId: string): void {
  const pinia = getActivePinia()
  const id = storeId(admissionId)
  if (!pinia?.state.value[id]) return
  const census = useCensusStore(admissionId)
  census.cancelLoads()
  census.$dispose()
  delete pinia.state.value[id]
}
