import { createPinia, setActivePinia } from 'pinia'
import { vi } from 'vitest'
import { resetServerUrlStateForTests } from '@/core/server/server-url'
import { TEST_BASE } from './fake-fetch'

/** A fresh page for a unit test: empty storage, new stores, the test server as default address. */
export function freshPage(): void {
  localStorage.clear()
  document.documentElement.className = ''
  vi.stubEnv('VITE_DEFAULT_SERVER_URL', TEST_BASE)
  resetServerUrlStateForTests()
  setActivePinia(createPinia())
}

/** Stores a signed-in session the way a previous page load left it. */
export function storeSession(token: string, refresh: string | null, user: unknown = {}): void {
  localStorage.setItem('velkor_token', token)
  if (refresh) localStorage.setItem('velkor_refresh', refresh)
  localStorage.setItem('velkor_user', typeof user === 'string' ? user : JSON.stringify(user))
}
