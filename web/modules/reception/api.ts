/** The reception module's calls to the Hospital server, one function per endpoint. */
import { apiFetch, withFacility } from '@/core/api/client'
import { readJson } from '@/core/api/errors'
import type {
  Department,
  Doctor,
  FieldConfigEntry,
  Patient,
  PatientSummary,
  RegistrationBody,
  TimelineEvent,
  VisitCreateBody,
} from './types'

/** A server answer: its success, status and JSON body (null when the body is not JSON). */
export interface Answer<T> {
  ok: boolean
  status: number
  body: T | null
}

/** What a refusal may carry. */
export interface Refusal {
  error?: string
  details?: unknown
}

interface DataOf<T> {
  data?: T
}

/** Rejects only when no answer arrives (no connection, or cancelled through `signal`). */
async function call<T>(path: string, init: RequestInit = {}): Promise<Answer<T>> {
  const response = await apiFetch(path, init)
  return { ok: response.ok, status: response.status, body: await readJson<T>(response) }
}

function json(method: string, body: unknown): RequestInit {
  return { method, body: JSON.stringify(body) }
}

const patientPath = (id: string) => `/registration/patients/${encodeURIComponent(id)}`

// --- registration

export function fetchFieldConfig() {
  return call<DataOf<FieldConfigEntry[]>>('/registration/field-config')
}

/** Name, MRN or phone search; `q` and `limit` go form-encoded. */
export function searchRegistry(q: string, limit: number, signal?: AbortSignal) {
  const query = new URLSearchParams({ q, limit: String(limit) })
  return call<DataOf<PatientSummary[]>>(`/registration/search?${query}`, { signal })
}

export function registerPatient(body: RegistrationBody) {
  return call<DataOf<{ id: string; mrn: string }> & Refusal>(
    '/registration/patients',
    json('POST', body),
  )
}

export function fetchPatient(id: string, signal?: AbortSignal) {
  return call<DataOf<Patient>>(patientPath(id), { signal })
}

export function fetchPatientTimeline(id: string, signal?: AbortSignal) {
  return call<DataOf<TimelineEvent[]>>(`${patientPath(id)}/timeline`, { signal })
}

export function updatePatient(id: string, changes: Partial<RegistrationBody>) {
  return call<Refusal>(patientPath(id), json('PUT', changes))
}

// --- patient picker (pharmacy and billing screens)

/** Answers `{ data: [...] }` or a bare array. */
export function searchPickerPatients(q: string, signal?: AbortSignal) {
  return call<DataOf<PatientSummary[]> | PatientSummary[]>(
    `/zirirave/patients/search?q=${encodeURIComponent(q)}&limit=10`,
    { signal },
  )
}

// --- visit start

export function fetchDepartments() {
  return call<DataOf<Department[]>>(withFacility('/api/v1/departments'))
}

export function fetchDoctors() {
  return call<DataOf<Doctor[]>>(withFacility('/api/v1/staff-users?role=DOCTOR'))
}

export function createVisit(body: VisitCreateBody) {
  return call<{ tokenNumber?: number } & Refusal>('/opd/visits', json('POST', body))
}

// --- day summary

/** How many visits match, read from the list's pagination total (one row fetched). */
export function countVisits(filter: { date: string; status?: string }, signal?: AbortSignal) {
  const query = new URLSearchParams({ date: filter.date, limit: '1' })
  if (filter.status) query.set('status', filter.status)
  return call<{ pagination?: { total?: number } }>(withFacility(`/opd/visits?${query}`), { signal })
}
