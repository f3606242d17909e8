/**
 * The waiting-hall display's calls. A display carries its own token, never a staff session, so
 * these go straight to the server with that token instead of through the signed-in API client.
 */
import { ApiError, readJson, refusalOf } from '@/core/api/errors'
import { getBaseUrl } from '@/core/server/server-url'
import type { DisplayConfig, DisplayQueueRow } from './types'

async function displayJson<T>(path: string, token: string | null, init: RequestInit = {}) {
  const headers = new Headers(init.headers)
  if (token) headers.set('Authorization', `Bearer ${token}`)
  if (typeof init.body === 'string') headers.set('Content-Type', 'application/json')
  let response: Response
  try {
    response = await fetch(`${await getBaseUrl()}${path}`, { ...init, headers })
  } catch {
    throw new ApiError('network', 0)
  }
  if (!response.ok) throw await refusalOf(response)
  const body = await readJson<{ data?: T }>(response)
  if (body?.data == null) throw new ApiError('unreadable', response.status)
  return body.data
}

export function pairDisplay(code: string): Promise<DisplayConfig & { token: string }> {
  return displayJson('/displays/pair', null, {
    method: 'POST',
    body: JSON.stringify({ code }),
  })
}

export function fetchDisplayConfig(token: string): Promise<DisplayConfig> {
  return displayJson('/displays/self', token)
}

export async function fetchDisplayQueue(
  token: string,
  departmentId: string,
): Promise<DisplayQueueRow[]> {
  const rows = await displayJson<unknown>(
    `/displays/queue/${encodeURIComponent(departmentId)}`,
    token,
  )
  if (!Array.isArray(rows)) throw new ApiError('unreadable', 200)
  return rows as DisplayQueueRow[]
}

/** The stream of one department's queue (the token is added by the stream helper). */
export function queueStreamPath(departmentId: string): string {
  return `/displays/realtime/queue?dept=${encodeURIComponent(departmentId)}`
}
