/**
 * The theatre schedule's calls to the Hospital server. Each returns the typed record it promises
 * or throws core's ApiError; screens turn errors into text with `errorText`.
 */
import { apiJson, jsonBody, listOf, withFacility } from '@/core/api/client'
import type { Admission } from '../types'
import type { OtSchedule, PreOpChecklist, ScheduleRequest } from './theatre-rules'

export interface OtWard {
  id: string
  name: string
}

export interface StaffOption {
  id: string
  name: string
  role: string
}

export interface DaycareVisit {
  visit_id: string
  first_name?: string | null
  last_name?: string | null
  mrn?: string | null
}

const id = encodeURIComponent
const BASE = '/zuruvav/ot/schedules'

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
  return listOf<OtSchedule>(await apiJson(`${BASE}?date=${id(date)}`, { signal }), 'schedules')
}

export async function createSchedule(request: ScheduleRequest): Promise<OtSchedule> {
  return apiJson<OtSchedule>(BASE, jsonBody('POST', request))
}

export async function changeStatus(scheduleId: string, status: string): Promise<OtSchedule> {
  return apiJson<OtSchedule>(`${BASE}/${id(scheduleId)}/status`, jsonBody('PATCH', { status }))
}

export async function cancelSchedule(scheduleId: string, reason: string): Promise<OtSchedule> {
  return apiJson<OtSchedule>(
    `${BASE}/${id(scheduleId)}/cancel`,
    jsonBody('PATCH', { cancellation_reason: reason }),
  )
}

export async function saveChecklist(
  scheduleId: string,
  checklist: PreOpChecklist,
): Promise<OtSchedule> {
  return apiJson<OtSchedule>(`${BASE}/${id(scheduleId)}/checklist`, jsonBody('PATCH', checklist))
}

export async function savePostOpNotes(scheduleId: string, notes: string): Promise<OtSchedule> {
  return apiJson<OtSchedule>(
    `${BASE}/${id(scheduleId)}/post-op`,
    jsonBody('PUT', { post_op_notes: notes }),
  )
}

export async function fetchActiveAdmissionList(signal?: AbortSignal): Promise<Admission[]> {
  return listOf<Admission>(
    await apiJson('/zuruvav/admissions?status=ACTIVE', { signal }),
    'admissions',
  )
}

export async function fetchDaycareVisits(signal?: AbortSignal): Promise<DaycareVisit[]> {
  return listOf<DaycareVisit>(await apiJson('/opd/daycare', { signal }), 'daycare')
}
