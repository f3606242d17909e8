/**
 * The reception module's calls to the Hospital server, one function per endpoint. Each returns the
 * typed record it promises or throws core's ApiError (refused, network, unreadable); a call given
 * a `signal` rejects with an AbortError when cancelled. Screens turn errors into text with
 * `errorText` from `@/core/api/errors`.
 */
import { apiJson, dataOf, createBody, jsonBody, withFacility } from '@/core/api/client'
import { ApiError } from '@/core/api/errors'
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

const isList = (data: unknown) => Array.isArray(data)
const isRecord = (data: unknown) => data !== null && typeof data === 'object'
const patientPath = (id: string) => `/registration/patients/${encodeURIComponent(id)}`

// --- registration

export async function fetchFieldConfig(): Promise<FieldConfigEntry[]> {
  return dataOf(await apiJson('/registration/field-config'), isList)
}

/** Name, MRN or phone search; `q` and `limit` go form-encoded. */
export async function searchRegistry(
  q: string,
  limit: number,
  signal?: AbortSignal,
): Promise<PatientSummary[]> {
  const query = new URLSearchParams({ q, limit: String(limit) })
  return dataOf(await apiJson(`/registration/search?${query}`, { signal }), isList)
}

export interface Registered {
  id: string
  mrn: string
}

/** The new patient's id and MRN; an answer without the id is unreadable. */
export async function registerPatient(body: RegistrationBody): Promise<Registered> {
  const created = dataOf<{ id?: unknown; mrn?: unknown }>(
    await apiJson('/registration/patients', createBody('POST', body)),
    isRecord,
  )
  if (typeof created.id !== 'string' || created.id === '') throw new ApiError('unreadable', 200)
  return { id: created.id, mrn: typeof created.mrn === 'string' ? created.mrn : '' }
}

export async function fetchPatient(id: string, signal?: AbortSignal): Promise<Patient> {
  return dataOf(await apiJson(patientPath(id), { signal }), isRecord)
}

export async function fetchPatientTimeline(
  id: string,
  signal?: AbortSignal,
): Promise<TimelineEvent[]> {
  return dataOf(await apiJson(`${patientPath(id)}/timeline`, { signal }), isList)
}

/** Sends only the given fields; the others stay as stored. */
export async function updatePatient(id: string, changes: Partial<RegistrationBody>): Promise<void> {
  await apiJson(patientPath(id), jsonBody('PUT', changes))
}

// --- visit start

/** The departments a visit can be sent to: inactive ones are left out. */
export async function fetchDepartments(): Promise<Department[]> {
  const all = dataOf<Department[]>(await apiJson(withFacility('/api/v1/departments')), isList)
  return all.filter((d) => d.is_active !== false)
}

export async function fetchDoctors(): Promise<Doctor[]> {
  return dataOf(await apiJson(withFacility('/api/v1/staff-users?role=DOCTOR')), isList)
}

/** The queue token issued for the visit; an answer without one is unreadable. */
export async function createVisit(body: VisitCreateBody): Promise<number> {
  const answer = await apiJson<{ tokenNumber?: unknown } | null>(
    '/opd/visits',
    createBody('POST', body),
  )
  const token = answer?.tokenNumber
  if (typeof token !== 'number') throw new ApiError('unreadable', 200)
  return token
}

// --- day summary

/** How many visits match, read from the list's pagination total (one row fetched). */
export async function countVisits(
  filter: { date: string; status?: string },
  signal?: AbortSignal,
): Promise<number> {
  const query = new URLSearchParams({ date: filter.date, limit: '1' })
  if (filter.status) query.set('status', filter.status)
  const answer = await apiJson<{ pagination?: { total?: unknown } } | null>(
    withFacility(`/opd/visits?${query}`),
    { signal },
  )
  const total = answer?.pagination?.total
  if (typeof total !== 'number') throw new ApiError('unreadable', 200)
  return total
}
