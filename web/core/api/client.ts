import { useAuthStore } from '@/core/auth/store'
import { getBaseUrl } from '@/core/server/server-url'
import { loadPage } from '@/core/startup/page'
import { ApiError, readJson, refusalOf } from './errors'
import { isAbortError } from './latest'

// The one request helper for the Hospital server: base address, bearer token, JSON content type,
// and one renewal on a 401. `apiFetch` returns the raw response (streams, files); module api.ts
// files use `apiJson`, which returns the parsed body or throws one ApiError.

export async function apiFetch(path: string, options: RequestInit = {}): Promise<Response> {
  const auth = useAuthStore()
  const url = `${await getBaseUrl()}${path}`
  const headers = new Headers(options.headers)
  if (auth.token) headers.set('Authorization', `Bearer ${auth.token}`)
  if (!headers.has('Content-Type') && typeof options.body === 'string') {
    headers.set('Content-Type', 'application/json')
  }

  const response = await fetch(url, { ...options, headers })
  if (response.status !== 401 || !auth.refreshToken) return response

  if (await auth.refresh()) {
    if (auth.token) headers.set('Authorization', `Bearer ${auth.token}`)
    return fetch(url, { ...options, headers })
  }
  await auth.logout()
  loadPage('/login')
  return response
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
export async function apiJson<T = unknown>(path: string, options: RequestInit = {}): Promise<T> {
  let response: Response
  try {
    response = await apiFetch(path, options)
  } catch (error) {
    if (isAbortError(error)) throw error
    throw new ApiError('network', 0)
  }
  if (!response.ok) throw await refusalOf(response)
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
