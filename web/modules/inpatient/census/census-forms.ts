// The census's tabs and its four bedside forms (round note, nurse note, vitals, order) as pure
// data: their empty states and the order as it is sent.
import type { OrderBody } from '../api'
import { localToUtc } from '../inpatient-rules'
import type { NurseNoteForm, OrderForm, RoundNoteForm, VitalsForm } from '../types'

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
/** The tabs whose records are loaded when opened. */
export type LoadedTab = 'rounds' | 'nursing' | 'vitals' | 'orders' | 'labs'
/** The four bedside forms. */
export type FormKey = 'round' | 'nurse' | 'vitals' | 'order'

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
    // A medication chosen from the catalogue names its drug, which the server checks.
    if (form.order_type === 'MEDICATION' && form.item_id) body.item_id = form.item_id
  }
  const scheduled = localToUtc(form.scheduled)
  if (scheduled) body.scheduled_at = scheduled
  return body
}
