/** The clinic's calls to the Hospital server, one function per endpoint. */
import { apiFetch, withFacility } from '@/core/api/client'
import { readJson } from '@/core/api/errors'
import type {
  Department,
  EarlierVisit,
  FormularyDrug,
  NoteSaveBody,
  Problem,
  QueueRow,
  StoredNote,
  TodayVisit,
  VisitRecord,
  VitalsTrend,
} from './types'

/** A server answer: its success, status and JSON body (null when the body is not JSON). */
export interface Answer<T> {
  ok: boolean
  status: number
  body: T | null
}

export interface Refusal {
  error?: string
}

/** Rejects only when no answer arrives (no connection, or cancelled through `signal`). */
async function call<T>(path: string, init: RequestInit = {}): Promise<Answer<T>> {
  const response = await apiFetch(path, init)
  return { ok: response.ok, status: response.status, body: await readJson<T>(response) }
}

function json(method: string, body: unknown): RequestInit {
  return { method, body: JSON.stringify(body) }
}

const id = encodeURIComponent

// --- queue

export function fetchDepartments() {
  return call<{ data?: Department[] }>(withFacility('/api/v1/departments'))
}

export function fetchQueue(departmentId: string, signal?: AbortSignal) {
  return call<{ queue?: QueueRow[] }>(`/opd/queue/${id(departmentId)}`, { signal })
}

/** The department's live stream (the token travels as a query parameter, added by core). */
export function queueStreamPath(departmentId: string): string {
  return `/opd/realtime/queue?dept=${id(departmentId)}`
}

export function callToken(tokenId: string) {
  return call<Refusal>(`/opd/tokens/${id(tokenId)}/call`, { method: 'PATCH' })
}

export function markTokenMissed(tokenId: string) {
  return call<Refusal>(`/opd/tokens/${id(tokenId)}/missed`, { method: 'PATCH' })
}

export function setTokenPriority(tokenId: string, isPriority: boolean) {
  return call<Refusal>(`/opd/tokens/${id(tokenId)}/priority`, json('PATCH', { isPriority }))
}

export function setVisitStatus(visitId: string, status: 'CANCELLED' | 'COMPLETED') {
  return call<Refusal>(`/opd/visits/${id(visitId)}/status`, json('PATCH', { status }))
}

// --- today's figures (default panels)

/** How many of today's visits match, read from the list's pagination total. */
export function countVisits(filter: { date: string; status?: string }, signal?: AbortSignal) {
  const query = new URLSearchParams({ date: filter.date, limit: '1' })
  if (filter.status) query.set('status', filter.status)
  return call<{ pagination?: { total?: number } }>(withFacility(`/opd/visits?${query}`), { signal })
}

/** Today's visits of every department (for the workspace's "Today's Queue"). */
export function fetchTodayVisits(date: string, signal?: AbortSignal) {
  const query = new URLSearchParams({ date, limit: '200' })
  return call<{ data?: TodayVisit[] }>(withFacility(`/opd/visits?${query}`), { signal })
}

// --- doctor's desk

export function checkAssistant(signal?: AbortSignal) {
  return call<{ available?: unknown }>('/ai/health', { signal })
}

export function fetchVisitNote(visitId: string, signal?: AbortSignal) {
  return call<{ note?: StoredNote | null }>(`/clinical/notes/visit/${id(visitId)}`, { signal })
}

export function fetchVisit(visitId: string, signal?: AbortSignal) {
  return call<{ visit?: VisitRecord }>(`/opd/visits/${id(visitId)}`, { signal })
}

export function fetchHistory(patientId: string, signal?: AbortSignal) {
  return call<{ visits?: EarlierVisit[] }>(`/dirirar/patients/${id(patientId)}/history`, { signal })
}

export function fetchProblems(patientId: string, signal?: AbortSignal) {
  return call<{ problems?: Problem[] }>(`/dirirar/patients/${id(patientId)}/problems`, { signal })
}

export function fetchVitalsTrend(patientId: string, signal?: AbortSignal) {
  return call<Partial<VitalsTrend>>(`/dirirar/patients/${id(patientId)}/vitals/trend`, { signal })
}

export function addProblem(patientId: string, body: { icd10Code: string; description: string }) {
  return call<{ problem?: Problem } & Refusal>(
    `/dirirar/patients/${id(patientId)}/problems`,
    json('POST', body),
  )
}

export function removeProblem(problemId: string) {
  return call<Refusal>(`/dirirar/problems/${id(problemId)}`, { method: 'DELETE' })
}

export function saveNote(body: NoteSaveBody) {
  return call<Refusal>('/dirirar/notes', json('POST', body))
}

// --- prescriptions

export function searchDrugs(q: string, signal?: AbortSignal) {
  return call<{ drugs?: FormularyDrug[] }>(`/dirirar/drugs/search?q=${id(q)}`, { signal })
}
