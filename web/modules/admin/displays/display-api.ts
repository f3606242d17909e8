/** The administration of waiting-hall displays: list, create (answers a pairing code), new code, revoke. */
import { apiJson, dataOf, jsonBody } from '@/core/api/client'

export interface QueueDisplayDepartment {
  department_id: string
  name?: string
  room: string
}

export interface QueueDisplay {
  id: string
  name: string
  departments: QueueDisplayDepartment[]
  pairing_expires_at: string | null
  paired_at: string | null
  revoked_at: string | null
  created_at: string
}

export interface PairingCode {
  pairing_code: string
  pairing_expires_at: string
}

const isList = (data: unknown) => Array.isArray(data)
const isRecord = (data: unknown) => typeof data === 'object' && data !== null
const path = (id: string) => `/api/v1/queue-displays/${encodeURIComponent(id)}`

export async function fetchQueueDisplays(): Promise<QueueDisplay[]> {
  return dataOf(await apiJson('/api/v1/queue-displays'), isList)
}

export async function createQueueDisplay(body: {
  name: string
  departments: QueueDisplayDepartment[]
}): Promise<QueueDisplay & PairingCode> {
  return dataOf(await apiJson('/api/v1/queue-displays', jsonBody('POST', body)), isRecord)
}

export async function newPairingCode(id: string): Promise<PairingCode> {
  return dataOf(await apiJson(`${path(id)}/pairing-code`, jsonBody('POST', {})), isRecord)
}

export async function revokeQueueDisplay(id: string): Promise<QueueDisplay> {
  return dataOf(await apiJson(`${path(id)}/revoke`, jsonBody('POST', {})), isRecord)
}

/** A further call-out language of the facility (English and Hindi always come first). */
export interface CallLanguage {
  lang: string
  template: string
}

export async function fetchCallLanguages(): Promise<CallLanguage[]> {
  return dataOf(await apiJson('/api/v1/queue-displays/languages'), isList)
}

export async function saveCallLanguages(languages: CallLanguage[]): Promise<CallLanguage[]> {
  return dataOf(
    await apiJson('/api/v1/queue-displays/languages', jsonBody('PUT', { languages })),
    isList,
  )
}
