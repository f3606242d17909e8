import { computed, onScopeDispose, reactive, ref } from 'vue'
import { errorText, isApiError } from '@/core/api/errors'
import { createLatest, isAbortError } from '@/core/api/latest'
import * as api from '../api'
import type { DaycareRow, VisitChoice } from '../types'
import {
  admissionBody,
  billLinesFrom,
  emptyAdmission,
  invoiceBody,
  type AdmissionForm,
  type Bill,
} from './daycare-rules'

export type Daycare = ReturnType<typeof useDaycare>
export type RowPanel = 'vitals' | 'billing'

const CLOCK_MS = 60_000

const emptyVitals = () => ({ temp: '', bp: '', pulse: '', notes: '' })

/**
 * The daycare screen: patients on short-stay hold, admission from today's visits, vitals, and
 * discharge with the visit's bill. One row is expanded at a time and owns the vitals form and the
 * bill; answers about a row apply only while it is still the expanded one.
 */
export function useDaycare() {
  // --- state
  const rows = ref<DaycareRow[]>([])
  const loading = ref(true)
  const loadError = ref('')
  /** The current time, moved on every minute so the durations advance without a reload. */
  const now = ref(Date.now())

  const admitOpen = ref(false)
  const admission = reactive<AdmissionForm>(emptyAdmission())
  const choices = ref<VisitChoice[]>([])
  const admitting = ref(false)
  const admitError = ref('')

  const expanded = ref<{ visitId: string; panel: RowPanel } | null>(null)
  const vitals = reactive(emptyVitals())
  const savingVitals = ref(false)
  const vitalsError = ref('')

  const bill = ref<Bill | null>(null)
  const billLoading = ref(false)
  const discharging = ref(false)
  const dischargeError = ref('')
  /** Screen-level news of a discharge whose invoice was refused: it must not go unseen. */
  const invoiceNotice = ref('')
  /** Visits invoiced on this screen, so a retried discharge never bills twice. */
  const invoiced = new Set<string>()

  const listLatest = createLatest()
  const prefillLatest = createLatest()
  const clock = setInterval(() => (now.value = Date.now()), CLOCK_MS)

  // --- computed
  const admissibleVisits = computed(() => {
    const held = new Set(rows.value.map((r) => r.visit_id))
    return choices.value.filter((v) => !held.has(v.visit_id))
  })

  // --- actions
  /** Loads the list; a refresh overtaken by a newer one (after a discharge, say) is dropped. */
  async function load(): Promise<void> {
    const ticket = listLatest.begin()
    loading.value = true
    try {
      const list = await api.fetchDaycare(ticket.signal)
      if (!ticket.current) return
      rows.value = list
      loadError.value = ''
    } catch (error) {
      if (isAbortError(error) || !ticket.current) return
      console.warn('[Velkor] Failed to fetch daycare patients', error)
      loadError.value = errorText(error, 'Failed to fetch daycare patients')
    } finally {
      if (ticket.current) loading.value = false
    }
  }

  async function toggleAdmit(): Promise<void> {
    admitOpen.value = !admitOpen.value
    admitError.value = ''
    if (!admitOpen.value) return
    try {
      choices.value = await api.fetchAdmissibleVisits()
    } catch (error) {
      console.warn('[Velkor] Failed to load the visits', error)
    }
  }

  async function confirmAdmission(): Promise<void> {
    const body = admissionBody(admission)
    if (!body || admitting.value) return
    admitting.value = true
    admitError.value = ''
    try {
      await api.admitDaycare(body)
      Object.assign(admission, emptyAdmission())
      admitOpen.value = false
      await load()
    } catch (error) {
      admitError.value = errorText(error, 'Failed to admit the patient')
    } finally {
      admitting.value = false
    }
  }

  function clearRowState() {
    Object.assign(vitals, emptyVitals())
    vitalsError.value = ''
    bill.value = null
    billLoading.value = false
    dischargeError.value = ''
    prefillLatest.cancel()
  }

  /** "Vitals" or "Discharge" on a row: the same button again closes, the other one switches. */
  function togglePanel(row: DaycareRow, panel: RowPanel): void {
    const open = expanded.value
    if (open?.visitId === row.visit_id && open.panel === panel) {
      closePanel()
      return
    }
    // The forms belong to one row: another row starts empty.
    if (open?.visitId !== row.visit_id) clearRowState()
    expanded.value = { visitId: row.visit_id, panel }
    if (panel === 'billing') void startBill(row.visit_id)
  }

  function closePanel(): void {
    expanded.value = null
    clearRowState()
  }

  async function saveVitals(): Promise<void> {
    const open = expanded.value
    if (!open || savingVitals.value) return
    const visitId = open.visitId
    savingVitals.value = true
    vitalsError.value = ''
    try {
      await api.saveDaycareVitals({
        visitId,
        vitals: { temp: vitals.temp, bp: vitals.bp, pulse: vitals.pulse },
        notes: vitals.notes,
      })
      if (expanded.value?.visitId === visitId) closePanel()
    } catch (error) {
      // Refused or not sent: the typed values stay with the reason.
      if (expanded.value?.visitId === visitId) {
        vitalsError.value = errorText(error, 'Failed to save the vitals')
      }
    } finally {
      savingVitals.value = false
    }
  }

  async function startBill(visitId: string): Promise<void> {
    bill.value = { visitId, items: [], discountAmount: 0, taxAmount: 0 }
    const ticket = prefillLatest.begin()
    billLoading.value = true
    try {
      const lines = await api.fetchInvoicePrefill(visitId, ticket.signal)
      if (ticket.current && bill.value?.visitId === visitId) bill.value.items = billLinesFrom(lines)
    } catch (error) {
      if (isAbortError(error) || !ticket.current || bill.value?.visitId !== visitId) return
      // A refusal starts from the bed charge; with no answer at all the bill keeps no lines.
      if (isApiError(error) && error.kind !== 'network') bill.value.items = billLinesFrom(null)
      else console.warn('[Velkor] Failed to prefill the bill', error)
    } finally {
      if (ticket.current) billLoading.value = false
    }
  }

  function addLine(): void {
    bill.value?.items.push({ description: '', quantity: 1, unitPrice: 0 })
  }

  function removeLine(index: number): void {
    if (bill.value && bill.value.items.length > 1) bill.value.items.splice(index, 1)
  }

  async function discharge(): Promise<void> {
    const current = bill.value
    if (!current || current.items.length === 0 || discharging.value) return
    const visitId = current.visitId
    const row = rows.value.find((r) => r.visit_id === visitId)
    const name = row ? `${row.first_name} ${row.last_name}` : 'The patient'
    discharging.value = true
    dischargeError.value = ''
    let invoiceRefusal = ''
    try {
      if (!invoiced.has(visitId)) {
        try {
          await api.createInvoice(invoiceBody(current))
          invoiced.add(visitId)
        } catch (error) {
          if (isApiError(error) && error.kind === 'network') {
            // Not sent: the visit stays open with its bill.
            dischargeError.value = errorText(error, 'Failed to create the invoice')
            return
          }
          // A refused invoice does not hold the patient back, but it is reported.
          invoiceRefusal = errorText(error, 'The invoice was refused')
        }
      }
      try {
        await api.setVisitStatus(visitId, 'COMPLETED')
      } catch (error) {
        console.warn('[Velkor] Failed to discharge patient', error)
        dischargeError.value = errorText(error, 'Failed to discharge patient')
        if (invoiceRefusal) dischargeError.value += ` (invoice: ${invoiceRefusal})`
        return
      }
      if (invoiceRefusal) {
        invoiceNotice.value = `${name} was discharged, but no invoice was created: ${invoiceRefusal}`
      }
      if (expanded.value?.visitId === visitId) closePanel()
      await load()
    } finally {
      discharging.value = false
    }
  }

  onScopeDispose(() => {
    clearInterval(clock)
    listLatest.cancel()
    prefillLatest.cancel()
  })

  return {
    rows,
    loading,
    loadError,
    now,
    admitOpen,
    admission,
    admissibleVisits,
    admitting,
    admitError,
    expanded,
    vitals,
    savingVitals,
    vitalsError,
    bill,
    billLoading,
    discharging,
    dischargeError,
    invoiceNotice,
    load,
    toggleAdmit,
    confirmAdmission,
    togglePanel,
    closePanel,
    saveVitals,
    addLine,
    removeLine,
    discharge,
  }
}
