import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { refusalOf } from '@/core/api/errors'
import { getBaseUrl } from '@/core/server/server-url'
import { isJwtExpired } from './jwt'
import type { Credentials, Role, User } from './types'

// The session: access token, refresh token and user, kept in memory and in local storage so that
// it survives a restart. These calls go straight to the server, not through apiFetch.

export const TOKEN_KEY = 'velkor_token'
export const REFRESH_KEY = 'velkor_refresh'
export const USER_KEY = 'velkor_user'

function readStoredUser(): User | null {
  const text = localStorage.getItem(USER_KEY)
  if (text === null) return null
  try {
    const user: unknown = JSON.parse(text)
    return user !== null && typeof user === 'object' ? (user as User) : null
  } catch {
    return null
  }
}

async function postJson(path: string, body: unknown, headers: Record<string, string> = {}) {
  return fetch(`${await getBaseUrl()}${path}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body: JSON.stringify(body),
  })
}

export const useAuthStore = defineStore('auth', () => {
  // --- state
  const token = ref<string | null>(localStorage.getItem(TOKEN_KEY))
  const refreshToken = ref<string | null>(localStorage.getItem(REFRESH_KEY))
  const user = ref<User | null>(readStoredUser())
  const isLoggingOut = ref(false)
  let renewal: Promise<boolean> | null = null

  // --- computed
  const isSignedIn = computed(() => token.value !== null)
  const role = computed<Role | null>(() => user.value?.role ?? null)
  const isAdmin = computed(() => role.value === 'ADMIN')
  const facilityId = computed(() => user.value?.facilityId ?? '')
  const displayName = computed(() => user.value?.username || 'Guest')

  // --- actions
  function setToken(value: string) {
    token.value = value
    localStorage.setItem(TOKEN_KEY, value)
  }

  function setRefreshToken(value: string) {
    refreshToken.value = value
    localStorage.setItem(REFRESH_KEY, value)
  }

  /** Forgets the session on this machine only (the server is not told). */
  function clearLocal() {
    token.value = null
    refreshToken.value = null
    user.value = null
    localStorage.removeItem(TOKEN_KEY)
    localStorage.removeItem(REFRESH_KEY)
    localStorage.removeItem(USER_KEY)
  }

  async function login(credentials: Credentials): Promise<boolean> {
    try {
      const response = await postJson('/auth/login', {
        username: credentials.username,
        password: credentials.password,
        facilityId: credentials.facilityId,
      })
      if (!response.ok) throw await refusalOf(response)
      const body = (await response.json()) as {
        token?: unknown
        refreshToken?: unknown
        user?: unknown
      }
      if (typeof body.token !== 'string' || typeof body.refreshToken !== 'string') {
        throw new Error('Login failed: the server sent no session')
      }
      const signedIn = (body.user ?? null) as User | null
      setToken(body.token)
      setRefreshToken(body.refreshToken)
      user.value = signedIn
      localStorage.setItem(USER_KEY, JSON.stringify(signedIn))
      return true
    } catch (error) {
      console.error('[Velkor] Sign-in failed:', error)
      return false
    }
  }

  async function renew(held: string): Promise<boolean> {
    try {
      const response = await postJson('/auth/refresh', { refreshToken: held })
      if (!response.ok) throw await refusalOf(response)
      const body = (await response.json()) as { token?: unknown; refreshToken?: unknown }
      if (typeof body.token !== 'string') throw new Error('Refresh failed')
      setToken(body.token)
      if (typeof body.refreshToken === 'string') setRefreshToken(body.refreshToken)
      return true
    } catch (error) {
      console.error('[Velkor] Session renewal failed:', error)
      return false
    }
  }

  /** Renews the access token; concurrent callers share one request and its result. */
  function refresh(): Promise<boolean> {
    const held = refreshToken.value
    if (!held) return Promise.resolve(false)
    renewal ??= renew(held).finally(() => {
      renewal = null
    })
    return renewal
  }

  /** Ends the session at the server and locally. Never navigates. */
  async function logout(): Promise<void> {
    if (isLoggingOut.value) return
    isLoggingOut.value = true
    try {
      const headers: Record<string, string> = {}
      if (token.value) headers.Authorization = `Bearer ${token.value}`
      const body = refreshToken.value ? { refreshToken: refreshToken.value } : {}
      await fetch(`${await getBaseUrl()}/auth/sessions`, {
        method: 'DELETE',
        headers: { 'Content-Type': 'application/json', ...headers },
        body: JSON.stringify(body),
      })
    } catch (error) {
      console.error('Logout error:', error)
    } finally {
      clearLocal()
      isLoggingOut.value = false
    }
  }

  /** True when a token is held and it has expired. */
  function tokenExpired(): boolean {
    return token.value !== null && isJwtExpired(token.value)
  }

  return {
    token,
    refreshToken,
    user,
    isLoggingOut,
    isSignedIn,
    role,
    isAdmin,
    facilityId,
    displayName,
    login,
    refresh,
    logout,
    clearLocal,
    tokenExpired,
  }
})
