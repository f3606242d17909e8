/**
 * The in-patient module's calls to the Hospital server, one function per endpoint. Each returns
 * the typed record it promises or throws core's ApiError (refused, network, unreadable); screens
 * turn errors into text with `errorText`.
 */
import {
  apiJson,
  apiResponse,
  createBody,
  dataOf,
  jsonBody,
  listOf,
  withFacility,
} from '@/core/api/client'
import { ApiError } from '@/core/api/errors'
import { admissionBody, isInpatientWard } from './inpatient-rules'
import { isNabhIndicators } from './nabh/nabh-indicators'
import type {
  Admission,
  DaycareVisit,
  DischargeAccount,
  DischargeType,
  NabhIndicators,
  OtSchedule,
  OtWard,
  PaymentMode,
  PreOpChecklist,
  ScheduleRequest,
  StaffOption,
  StoredSummary,
  AdmissionRequest,
  Admitted,
  BedMap,
  BedOption,
  BedTransfer,
  BedsideOrder,
  DoctorOption,
  LabOrderLine,
  LabTestOption,
  NurseNote,
  NurseNoteForm,
  PatientOption,
  RegisterFilters,
  RoundNote,
  RoundNoteForm,
  TransferRequest,
  VitalsEntry,
  VitalsForm,
  WardOption,
} from './types'

const id = encodeURIComponent
const isRecord = (data: unknown) => data !== null && typeof data === 'object'

// --- bed map and admissions

export async function fetchBedMap(signal?: AbortSignal): Promise<BedMap> {
  const body = await apiJson<BedMap>('/zuruvav/bed-map', { signal })
  if (!Array.isArray(body?.wards)) throw new ApiError('unreadable', 200)
  return body
}

export const BED_MAP_STREAM = '/zuruvav/bed-map/sse'

/** Active admissions: the body is the list itself, or its `admissions`. */
export async function fetchActiveAdmissions(signal?: AbortSignal): Promise<Admission[]> {
  return listOf<Admission>(
    await apiJson('/zuruvav/admissions?status=ACTIVE', { signal }),
    'admissions',
  )
}

export async function fetchAdmission(admissionId: string, signal?: AbortSignal) {
  return apiJson<Admission>(`/zuruvav/admissions/${id(admissionId)}`, { signal })
}

export async function admitPatient(form: AdmissionRequest): Promise<Admitted> {
  const body = await apiJson<Partial<Admitted>>(
    '/zuruvav/admissions',
    createBody('POST', admissionBody(form)),
  )
  if (typeof body?.id !== 'string') throw new ApiError('unreadable', 201)
  return { id: body.id, admission_number: String(body.admission_number ?? '') }
}

export async function fetchTransfers(admissionId: string): Promise<BedTransfer[]> {
  return listOf<BedTransfer>(await apiJson(`/zuruvav/admissions/${id(admissionId)}/transfers`))
}

export async function transferBed(admissionId: string, request: TransferRequest): Promise<void> {
  await apiJson(`/zuruvav/admissions/${id(admissionId)}/transfer-bed`, jsonBody('PATCH', request))
}

function registerQuery(filters: RegisterFilters): string {
  let query = `?status=${id(filters.status)}`
  if (filters.from) query += `&from=${id(filters.from)}`
  if (filters.to) query += `&to=${id(filters.to)}`
  return query
}

export async function fetchRegister(filters: RegisterFilters): Promise<Admission[]> {
  const body = await apiJson(
    `/zuruvav/reports/admission-discharge-register${registerQuery(filters)}`,
  )
  return listOf<Admission>(body, 'data')
}

/** A server-made HTML document, fetched with the bearer header. */
async function fetchDocument(path: string): Promise<string> {
  const response = await apiResponse(path)
  if (!(response.headers.get('Content-Type') ?? '').startsWith('text/html')) {
    throw new ApiError('unreadable', response.status)
  }
  return response.text()
}

export const fetchAdmissionSlip = (admissionId: string) =>
  fetchDocument(`/zuruvav/admissions/${id(admissionId)}/print`)

export const fetchRegisterDocument = (filters: RegisterFilters) =>
  fetchDocument(`/zuruvav/reports/admission-discharge-register/print${registerQuery(filters)}`)

export const fetchDiagnosticSummary = (admissionId: string) =>
  fetchDocument(`/zuruvav/admissions/${id(admissionId)}/diagnostic-summary/print`)

// --- admission look-ups

/** The wards a patient may be admitted to: active in-patient wards, never a theatre. */
export async function fetchWards(): Promise<WardOption[]> {
  const wards = listOf<WardOption>(
    await apiJson(withFacility('/api/v1/wards') + '&is_active=true'),
    'data',
  )
  return wards.filter(isInpatientWard)
}

export async function fetchFreeBeds(wardId: string): Promise<BedOption[]> {
  const path = `${withFacility('/api/v1/beds')}&ward_id=${id(wardId)}&status=AVAILABLE&is_active=true`
  return listOf(await apiJson(path), 'data')
}

export async function fetchDoctors(): Promise<DoctorOption[]> {
  return listOf(await apiJson(withFacility('/api/v1/staff-users') + '&role=DOCTOR'), 'data')
}

export async function fetchReferralDoctors(): Promise<DoctorOption[]> {
  return listOf(await apiJson('/referral/doctors?active=true'))
}

export async function searchPatients(text: string, signal?: AbortSignal): Promise<PatientOption[]> {
  return listOf(await apiJson(`/registration/search?q=${id(text)}`, { signal }), 'data')
}

export async function fetchPatient(patientId: string): Promise<PatientOption> {
  return dataOf(await apiJson(`/registration/patients/${id(patientId)}`), isRecord)
}

// --- ward rounds

const rounds = (admissionId: string, path: string) => `/zuruvav/rounds/${id(admissionId)}/${path}`

export async function fetchRoundNotes(admissionId: string, signal?: AbortSignal) {
  return listOf<RoundNote>(await apiJson(rounds(admissionId, 'notes'), { signal }), 'notes')
}

export async function fetchNurseNotes(admissionId: string, signal?: AbortSignal) {
  const body = await apiJson(rounds(admissionId, 'nurse-notes'), { signal })
  return listOf<NurseNote>(body, 'notes')
}

export async function fetchVitals(admissionId: string, signal?: AbortSignal) {
  const body = await apiJson(rounds(admissionId, 'vitals'), { signal })
  return listOf<VitalsEntry>(body, 'vitals')
}

/** The orders: the body itself as a list, or its `orders`. */
export async function fetchOrders(admissionId: string, signal?: AbortSignal) {
  const body = await apiJson(rounds(admissionId, 'orders'), { signal })
  return listOf<BedsideOrder>(body, 'orders')
}

export async function saveRoundNote(admissionId: string, form: RoundNoteForm): Promise<void> {
  await apiJson(rounds(admissionId, 'notes'), jsonBody('POST', form))
}

export async function saveNurseNote(admissionId: string, form: NurseNoteForm): Promise<void> {
  await apiJson(rounds(admissionId, 'nurse-notes'), jsonBody('POST', form))
}

export async function saveVitals(admissionId: string, form: VitalsForm): Promise<void> {
  await apiJson(rounds(admissionId, 'vitals'), jsonBody('POST', form))
}

export interface OrderBody {
  order_type: string
  priority: string
  description: string
  item_id?: string
  item_name?: string
  scheduled_at?: string
  /** The reason that lets a contraindicated medication through. */
  safetyOverride?: { reason: string }
}

export async function saveOrder(admissionId: string, body: OrderBody): Promise<void> {
  await apiJson(rounds(admissionId, 'orders'), jsonBody('POST', body))
}

export async function completeOrder(admissionId: string, orderId: string): Promise<void> {
  await apiJson(rounds(admissionId, `orders/${id(orderId)}/complete`), { method: 'PATCH' })
}

export async function fetchLabCatalog(): Promise<LabTestOption[]> {
  return listOf(await apiJson('/zodoza/catalog'), 'data')
}

// --- lab results

export async function fetchPatientLabOrders(patientId: string, signal?: AbortSignal) {
  const body = await apiJson(`/zodoza/orders/patient/${id(patientId)}`, { signal })
  return listOf<LabOrderLine>(body, 'orders')
}

/** A sample's report PDF, fetched with the bearer header. */
export async function fetchReportPdf(sampleId: string): Promise<Blob> {
  const response = await apiResponse(`/zodoza/pdf/${id(sampleId)}`)
  return response.blob()
}

// --- theatre schedule

const OT_SCHEDULES = '/zuruvav/ot/schedules'

export async function fetchOtWards(): Promise<OtWard[]> {
  const path = `${withFacility('/api/v1/wards')}&ward_type=OT&is_active=true`
  return listOf<OtWard>(await apiJson(path), 'data')
}

export async function fetchStaff(): Promise<StaffOption[]> {
  return listOf<StaffOption>(
    await apiJson(`${withFacility('/api/v1/staff-users')}&is_active=true`),
    'data',
  )
}

export async function fetchSchedules(date: string, signal?: AbortSignal): Promise<OtSchedule[]> {
  return listOf<OtSchedule>(
    await apiJson(`${OT_SCHEDULES}?date=${id(date)}`, { signal }),
    'schedules',
  )
}

export async function createSchedule(request: ScheduleRequest): Promise<OtSchedule> {
  return apiJson<OtSchedule>(OT_SCHEDULES, jsonBody('POST', request))
}

export async function changeStatus(scheduleId: string, status: string): Promise<OtSchedule> {
  return apiJson<OtSchedule>(
    `${OT_SCHEDULES}/${id(scheduleId)}/status`,
    jsonBody('PATCH', { status }),
  )
}

export async function cancelSchedule(scheduleId: string, reason: string): Promise<OtSchedule> {
  return apiJson<OtSchedule>(
    `${OT_SCHEDULES}/${id(scheduleId)}/cancel`,
    jsonBody('PATCH', { cancellation_reason: reason }),
  )
}

export async function saveChecklist(
  scheduleId: string,
  checklist: PreOpChecklist,
): Promise<OtSchedule> {
  return apiJson<OtSchedule>(
    `${OT_SCHEDULES}/${id(scheduleId)}/checklist`,
    jsonBody('PATCH', checklist),
  )
}

export async function savePostOpNotes(scheduleId: string, notes: string): Promise<OtSchedule> {
  return apiJson<OtSchedule>(
    `${OT_SCHEDULES}/${id(scheduleId)}/post-op`,
    jsonBody('PUT', { post_op_notes: notes }),
  )
}

export async function fetchDaycareVisits(signal?: AbortSignal): Promise<DaycareVisit[]> {
  return listOf<DaycareVisit>(await apiJson('/opd/daycare', { signal }), 'daycare')
}

// --- discharge

const discharge = (admissionId: string, path: string) =>
  `/zuruvav/discharge/${id(admissionId)}/${path}`

/** The admission's account, or null when it has none. */
export async function fetchDischargeAccount(admissionId: string): Promise<DischargeAccount | null> {
  const body = await apiJson<{ invoice?: DischargeAccount | null }>(
    `/zuruvav/billing/${id(admissionId)}`,
  )
  const invoice = body?.invoice
  return invoice && typeof invoice === 'object' ? invoice : null
}

export async function fetchSummary(admissionId: string): Promise<StoredSummary | null> {
  const body = await apiJson<StoredSummary>(discharge(admissionId, 'summary'))
  return body && typeof body === 'object' ? body : null
}

export async function settleAccount(
  admissionId: string,
  payment: { payment_mode: PaymentMode; reference_number: string },
): Promise<void> {
  await apiJson(`/zuruvav/billing/${id(admissionId)}/finalize`, jsonBody('POST', payment))
}

export async function saveSummary(
  admissionId: string,
  body: Record<string, unknown>,
): Promise<void> {
  await apiJson(discharge(admissionId, 'summary'), jsonBody('PUT', body))
}

export async function initiateDischarge(admissionId: string, type: DischargeType): Promise<void> {
  await apiJson(discharge(admissionId, 'initiate'), jsonBody('POST', { discharge_type: type }))
}

export async function finalizeSummary(admissionId: string): Promise<StoredSummary> {
  return apiJson<StoredSummary>(discharge(admissionId, 'summary/finalize'), { method: 'POST' })
}

/** The finalised summary PDF, fetched with the bearer header (never a token in an address). */
export async function fetchSummaryPdf(admissionId: string): Promise<Blob> {
  const response = await apiResponse(discharge(admissionId, 'summary/pdf'))
  return response.blob()
}

// --- quality indicators (NABH)

export const NABH_PATH = '/zuruvav/quality/nabh-ipd'

/** Succeeds when the signed-in facility's ward list can be read; its content is not needed. */
export async function checkWards(signal?: AbortSignal): Promise<void> {
  await apiJson<unknown>(withFacility('/api/v1/wards'), { signal })
}

export async function fetchNabhIndicators(signal?: AbortSignal): Promise<NabhIndicators> {
  const body = await apiJson<unknown>(NABH_PATH, { signal })
  if (!isNabhIndicators(body)) throw new ApiError('unreadable', 200)
  return body
}
