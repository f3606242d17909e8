import { useAuthStore } from '@/core/auth/store'
import { getBaseUrl } from '@/core/server/server-url'
import { loadPage } from '@/core/startup/page'
import { ApiError, readJson, refusalOf } from './errors'
import { isAbortError } from './latest'
import { settleSubmission, submissionKey } from './submission-key'

// The one request helper for the Hospital server: base address, bearer token, JSON content type,
// one renewal on a 401, and the Idempotency-Key of a create. `apiFetch` returns the raw response
// (streams, files); module api.ts files use `apiJson`, which returns the parsed body or throws one
// ApiError.

/** Request options; `submission` marks a create, sent with its submission's Idempotency-Key. */
export interface ApiInit extends RequestInit {
  submission?: boolean
}

export async function apiFetch(path: string, init: ApiInit = {}): Promise<Response> {
  const { submission, ...options } = init
  const auth = useAuthStore()
  const url = `${await getBaseUrl()}${path}`
  const headers = new Headers(options.headers)
  if (auth.token) headers.set('Authorization', `Bearer ${auth.token}`)
  if (!headers.has('Content-Type') && typeof options.body === 'string') {
    headers.set('Content-Type', 'application/json')
  }
  const method = (options.method ?? 'GET').toUpperCase()
  const body = typeof options.body === 'string' ? options.body : ''
  if (submission) headers.set('Idempotency-Key', submissionKey(method, path, body))
  const settle = (response: Response) => {
    if (submission) settleSubmission(method, path, body, response.status)
    return response
  }

  const response = await fetch(url, { ...options, headers })
  if (response.status !== 401 || !auth.refreshToken) return settle(response)

  if (await auth.refresh()) {
    if (auth.token) headers.set('Authorization', `Bearer ${auth.token}`)
    return settle(await fetch(url, { ...options, headers }))
  }
  await auth.logout()
  loadPage('/login')
  return settle(response)
}

/** Adds the signed-in user's facility scope to a path: `/patients?facility_id=…`. */
export function withFacility(path: string): string {
  const facility = encodeURIComponent(useAuthStore().facilityId)
  return `${path}${path.includes('?') ? '&' : '?'}facility_id=${facility}`
}

/**
 * A call whose answer is JSON: the parsed body of a success, `null` for a success without a body
 * (204). Throws ApiError: `refused` (failure status, with the server's `error` and `details`),
 * `network` (no answer) or `unreadable` (a success whose body is not JSON). A call cancelled
 * through its signal rejects with the AbortError as it is.
 */
export async function apiJson<T = unknown>(path: string, options: ApiInit = {}): Promise<T> {
  const response = await apiResponse(path, options)
  if (response.status === 204) return null as T
  const body = await readJson<T>(response)
  if (body === null) throw new ApiError('unreadable', response.status)
  return body
}

/** A JSON request body with its method: apiJson('/x', jsonBody('POST', record)). */
export function jsonBody(method: string, body: unknown): RequestInit {
  return { method, body: JSON.stringify(body) }
}

/**
 * The body of a create (a record, a payment, a stock movement): as jsonBody, sent with the
 * submission's Idempotency-Key, so that a double submit or a retry after a lost answer creates
 * once. A retry of the submission reuses its key (see submission-key.ts).
 */
export function createBody(method: string, body: unknown): ApiInit {
  return { ...jsonBody(method, body), submission: true }
}

/**
 * The `data` member of an answer, checked: a success whose `data` is missing (or fails `isValid`)
 * is `unreadable`, never taken for an empty result.
 */
export function dataOf<T>(
  body: unknown,
  isValid: (data: unknown) => boolean = (d) => d != null,
): T {
  const data = (body as { data?: unknown } | null)?.data
  if (!isValid(data)) throw new ApiError('unreadable', 200)
  return data as T
}

/**
 * The one list reader: the list in an answer. A body that is itself a list is the list; else
 * the body's member `key` when one is named, where a missing or null member counts as empty.
 * Anything else (a member that is no list, or a body that is no list where no member is named)
 * is `unreadable`, never taken for an empty list.
 */
export function listOf<T>(body: unknown, key?: string): T[] {
  if (Array.isArray(body)) return body as T[]
  if (key === undefined) throw new ApiError('unreadable', 200)
  const value = (body as Record<string, unknown> | null)?.[key]
  if (value === undefined || value === null) return []
  if (!Array.isArray(value)) throw new ApiError('unreadable', 200)
  return value as T[]
}

/**
 * The successful response of a call, sent with the bearer header: how a file (a PDF, a
 * server-made document) is fetched, so that no token ever travels in an address. Throws ApiError
 * `refused` or `network` as apiJson does; reading the body is the caller's.
 */
export async function apiResponse(path: string, options: ApiInit = {}): Promise<Response> {
  let response: Response
  try {
    response = await apiFetch(path, options)
  } catch (error) {
    if (isAbortError(error)) throw error
    throw new ApiError('network', 0)
  }
  if (!response.ok) throw await refusalOf(response)
  return response
}
