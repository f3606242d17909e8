import { useAuthStore } from '@/core/auth/store'
import { getBaseUrl } from '@/core/server/server-url'
import { loadPage } from '@/core/startup/page'

// The one request helper for the Hospital server: base address, bearer token, JSON content type,
// and one renewal on a 401. It returns the raw response; status and body are the caller's to read.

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
