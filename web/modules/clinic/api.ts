/**
 * The clinic's calls to the Hospital server, one function per endpoint. Each returns the typed
 * record it promises or throws core's ApiError (refused, network, unreadable); a call given a
 * `signal` rejects with an AbortError when cancelled. Screens turn errors into text with
 * `errorText` from `@/core/api/errors`.
 */
import { apiJson, dataOf, createBody, jsonBody, withFacility, listOf } from '@/core/api/client'
import { ApiError } from '@/core/api/errors'
import type {
  BillLine,
  CatalogTest,
  DaycareAdmitBody,
  DaycareRow,
  DaycareVitalsBody,
  Department,
  EarlierVisit,
  FormularyDrug,
  InvoiceBody,
  LabOrderBody,
  NoteSaveBody,
  Problem,
  QueueRow,
  RxLine,
  StoredNote,
  TodayVisit,
  VisitChoice,
  VitalsTrend,
} from './types'

const id = encodeURIComponent
const isList = (data: unknown) => Array.isArray(data)

// --- queue

export async function fetchDepartments(): Promise<Department[]> {
  return dataOf(await apiJson(withFacility('/api/v1/departments')), isList)
}

/** The department's queue of the facility's today, and the count of earlier days' leftovers. */
export async function fetchQueue(
  departmentId: string,
  signal?: AbortSignal,
): Promise<{ rows: QueueRow[]; earlierUnfinished: number }> {
  const body = await apiJson<{ earlier_unfinished?: unknown } | null>(
    `/opd/queue/${id(departmentId)}`,
    { signal },
  )
  const earlier = body?.earlier_unfinished
  return {
    rows: listOf(body, 'queue'),
    earlierUnfinished: typeof earlier === 'number' && earlier > 0 ? earlier : 0,
  }
}

/** The department's live stream (the token travels as a query parameter, added by core). */
export function queueStreamPath(departmentId: string): string {
  return `/opd/realtime/queue?dept=${id(departmentId)}`
}

/** Every department's queue changes: one stream for lists of the clinic's whole day. */
export const ALL_QUEUES_STREAM_PATH = '/opd/realtime/queue?dept=all'

// These two take no data, but a PATCH without a body goes out without a length, which a server
// may refuse: an empty object is sent instead.
export async function callToken(tokenId: string): Promise<void> {
  await apiJson(`/opd/tokens/${id(tokenId)}/call`, jsonBody('PATCH', {}))
}

export async function markTokenMissed(tokenId: string): Promise<void> {
  await apiJson(`/opd/tokens/${id(tokenId)}/missed`, jsonBody('PATCH', {}))
}

export async function setTokenPriority(tokenId: string, isPriority: boolean): Promise<void> {
  await apiJson(`/opd/tokens/${id(tokenId)}/priority`, jsonBody('PATCH', { isPriority }))
}

export async function setVisitStatus(
  visitId: string,
  status: 'CANCELLED' | 'COMPLETED',
): Promise<void> {
  await apiJson(`/opd/visits/${id(visitId)}/status`, jsonBody('PATCH', { status }))
}

// --- today's figures and visits (default panels)

/** How many of today's visits match, read from the list's pagination total. */
export async function countVisits(
  filter: { date: string; status?: string },
  signal?: AbortSignal,
): Promise<number> {
  const query = new URLSearchParams({ date: filter.date, limit: '1' })
  if (filter.status) query.set('status', filter.status)
  const body = await apiJson<{ pagination?: { total?: unknown } }>(
    withFacility(`/opd/visits?${query}`),
    { signal },
  )
  const total = body?.pagination?.total
  if (typeof total !== 'number') throw new ApiError('unreadable', 200)
  return total
}

/**
 * The facility's today's visits of every department (for the workspace's "Today's Queue"): the
 * server judges the day, whatever the workstation's clock and zone.
 */
export async function fetchTodayVisits(signal?: AbortSignal): Promise<TodayVisit[]> {
  const query = new URLSearchParams({ date: 'today', limit: '200' })
  return dataOf(await apiJson(withFacility(`/opd/visits?${query}`), { signal }), isList)
}

// --- doctor's desk

/**
 * What the assistant offers: `available` only when the server says so; dictation unless the
 * server says `transcribe` false (a server that does not name its services offers both).
 */
export async function checkAssistant(
  signal?: AbortSignal,
): Promise<{ available: boolean; transcribe: boolean }> {
  const body = await apiJson<{ available?: unknown; transcribe?: unknown } | null>('/ai/health', {
    signal,
  })
  const available = Boolean(body?.available)
  return { available, transcribe: available && body?.transcribe !== false }
}

/** The visit's latest note, or null when it has none yet. */
export async function fetchVisitNote(
  visitId: string,
  signal?: AbortSignal,
): Promise<StoredNote | null> {
  const body = await apiJson<{ note?: StoredNote | null } | null>(
    `/clinical/notes/visit/${id(visitId)}`,
    { signal },
  )
  return body?.note ?? null
}

/** The visit's patient id, or null when the answer names none. */
export async function fetchVisitPatient(
  visitId: string,
  signal?: AbortSignal,
): Promise<string | null> {
  const body = await apiJson<{ visit?: { patient_id?: unknown } } | null>(
    `/opd/visits/${id(visitId)}`,
    { signal },
  )
  const patient = body?.visit?.patient_id
  return typeof patient === 'string' && patient !== '' ? patient : null
}

export async function fetchHistory(
  patientId: string,
  signal?: AbortSignal,
): Promise<EarlierVisit[]> {
  return listOf(await apiJson(`/dirirar/patients/${id(patientId)}/history`, { signal }), 'visits')
}

export async function fetchProblems(patientId: string, signal?: AbortSignal): Promise<Problem[]> {
  return listOf(
    await apiJson(`/dirirar/patients/${id(patientId)}/problems`, { signal }),
    'problems',
  )
}

export async function fetchVitalsTrend(
  patientId: string,
  signal?: AbortSignal,
): Promise<VitalsTrend> {
  const body = await apiJson(`/dirirar/patients/${id(patientId)}/vitals/trend`, { signal })
  return { labels: listOf(body, 'labels'), datasets: listOf(body, 'datasets') }
}

/** The stored problem; an answer without it is unreadable. */
export async function addProblem(
  patientId: string,
  body: { icd10Code: string; description: string },
): Promise<Problem> {
  const answer = await apiJson<{ problem?: Problem } | null>(
    `/dirirar/patients/${id(patientId)}/problems`,
    jsonBody('POST', body),
  )
  if (!answer?.problem?.id) throw new ApiError('unreadable', 200)
  return answer.problem
}

export async function removeProblem(problemId: string): Promise<void> {
  await apiJson(`/dirirar/problems/${id(problemId)}`, { method: 'DELETE' })
}

export async function saveNote(body: NoteSaveBody): Promise<void> {
  await apiJson('/dirirar/notes', jsonBody('POST', body))
}

// --- prescriptions

export async function searchDrugs(q: string, signal?: AbortSignal): Promise<FormularyDrug[]> {
  return listOf(await apiJson(`/dirirar/drugs/search?q=${id(q)}`, { signal }), 'drugs')
}

// --- desk orders (the laboratory's catalogue and orders)

export async function fetchLabCatalog(signal?: AbortSignal): Promise<CatalogTest[]> {
  return dataOf(await apiJson('/zodoza/catalog', { signal }), isList)
}

/** Ids of the catalogue tests already on order for the visit. */
export async function fetchVisitTestIds(visitId: string, signal?: AbortSignal): Promise<string[]> {
  return listOf(await apiJson(`/zodoza/orders/visit/${id(visitId)}`, { signal }), 'testIds')
}

/** Places the order; answers the ids the server skipped because the visit has them already. */
export async function placeLabOrder(body: LabOrderBody): Promise<string[]> {
  return listOf(await apiJson('/zodoza/orders', jsonBody('POST', body)), 'skipped')
}

// --- daycare

export async function fetchDaycare(signal?: AbortSignal): Promise<DaycareRow[]> {
  return listOf(await apiJson('/opd/daycare', { signal }), 'daycare')
}

/**
 * The visits still open (waiting or with the doctor), offered for daycare admission. Asked by
 * status rather than by date: the facility's calendar day need not be this computer's.
 */
export async function fetchAdmissibleVisits(): Promise<VisitChoice[]> {
  const open = await Promise.all(
    ['WAITING', 'IN_PROGRESS'].map(async (status) => {
      const query = new URLSearchParams({ status, limit: '200' })
      return dataOf<VisitChoice[]>(await apiJson(withFacility(`/opd/visits?${query}`)), isList)
    }),
  )
  return open.flat()
}

export async function admitDaycare(body: DaycareAdmitBody): Promise<void> {
  await apiJson('/opd/daycare/admit', createBody('POST', body))
}

export async function saveDaycareVitals(body: DaycareVitalsBody): Promise<void> {
  await apiJson('/clinical/notes', jsonBody('POST', body))
}

/** The visit's billable lines as the billing desk would start them. */
export async function fetchInvoicePrefill(
  visitId: string,
  signal?: AbortSignal,
): Promise<BillLine[]> {
  const body = await apiJson(`/billing/invoices/prefill/${id(visitId)}`, { signal })
  return listOf(body, 'items')
}

export async function createInvoice(body: InvoiceBody): Promise<void> {
  await apiJson('/billing/invoices', createBody('POST', body))
}

/**
 * Prescription lines the server suggests for the note: the complaint goes as the Subjective text
 * and the diagnosis as the Assessment, both as the editors' HTML.
 */
export async function suggestRx(
  body: { chiefComplaint: string; diagnosis: string },
  signal?: AbortSignal,
): Promise<RxLine[]> {
  const answer = await apiJson<{ suggestion?: unknown } | null>('/ai/suggest-rx', {
    ...jsonBody('POST', body),
    signal,
  })
  return listOf<RxLine>(answer?.suggestion, 'items')
}

/** The dictation's words, sent as the recording the scribe made (WebM with Opus sound). */
export async function transcribe(audio: Blob, signal?: AbortSignal): Promise<string> {
  const form = new FormData()
  form.append('audio', audio, 'scribe.webm')
  const body = await apiJson<{ transcript?: unknown } | null>('/ai/transcribe', {
    method: 'POST',
    body: form,
    signal,
  })
  return typeof body?.transcript === 'string' ? body.transcript : ''
}

// --- the prescription for the pharmacy

export interface PrescriptionBody {
  visitId: string
  items: {
    drugId?: string
    drugName: string
    dosage: string
    frequency: string
    duration: string
    instructions: string
  }[]
  safetyOverride?: { reason: string }
}

/** Saves the visit's prescription as the pharmacy's pending one (again: it replaces it). */
export async function savePrescription(body: PrescriptionBody): Promise<void> {
  await apiJson('/dirirar/prescriptions', jsonBody('POST', body))
}
