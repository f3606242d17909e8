import { beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { useAuthStore } from './store'

beforeEach(() => {
  freshPage()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})

const credentials = { username: 'doctor@velkor.demo', password: 'pw', facilityId: 'velkor-demo' }

describe('login', () => {
  it('stores token, refresh token and user in memory and storage', async () => {
    const { calls } = fakeFetch({
      'POST /auth/login': {
        body: { token: 't1', refreshToken: 'r1', user: { username: 'doc', role: 'DOCTOR' } },
      },
    })
    const auth = useAuthStore()
    expect(await auth.login(credentials)).toBe(true)
    expect(calls[0]!.body).toEqual(credentials)
    expect(calls[0]!.headers.get('Content-Type')).toBe('application/json')
    expect([auth.token, auth.refreshToken, auth.role]).toEqual(['t1', 'r1', 'DOCTOR'])
    expect(localStorage.getItem('velkor_token')).toBe('t1')
    expect(localStorage.getItem('velkor_refresh')).toBe('r1')
    expect(JSON.parse(localStorage.getItem('velkor_user')!)).toEqual({
      username: 'doc',
      role: 'DOCTOR',
    })
  })

  it.each([
    ['refused with error', { status: 401, body: { error: 'Invalid credentials' } }],
    ['refused without error', { status: 400, body: {} }],
    ['answer is not JSON', { status: 200, text: '<html>' }],
    ['answer without tokens', { status: 200, body: { user: {} } }],
  ])('gives no and leaves the stored session when %s', async (_, reply) => {
    storeSession('keep', 'keep-r')
    fakeFetch({ 'POST /auth/login': reply })
    const auth = useAuthStore()
    expect(await auth.login(credentials)).toBe(false)
    expect(localStorage.getItem('velkor_token')).toBe('keep')
    expect(auth.token).toBe('keep')
  })

  it('gives no when the server cannot be reached', async () => {
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('Failed to fetch')))
    expect(await useAuthStore().login(credentials)).toBe(false)
  })
})

describe('state from storage', () => {
  it('ignores a stored user record that is not JSON: signed in, shown as Guest', () => {
    storeSession('t', 'r', '{not json')
    const auth = useAuthStore()
    expect(auth.isSignedIn).toBe(true)
    expect(auth.user).toBeNull()
    expect(auth.displayName).toBe('Guest')
  })
})

describe('refresh', () => {
  it('answers no at once without a refresh token', async () => {
    fakeFetch({})
    expect(await useAuthStore().refresh()).toBe(false)
  })

  it('shares one request between concurrent calls and keeps the refresh token when not rotated', async () => {
    storeSession('old', 'r1')
    const { callsTo } = fakeFetch({ 'POST /auth/refresh': { body: { token: 'new' } } })
    const auth = useAuthStore()
    expect(await Promise.all([auth.refresh(), auth.refresh()])).toEqual([true, true])
    expect(callsTo('POST /auth/refresh')).toHaveLength(1)
    expect([auth.token, auth.refreshToken]).toEqual(['new', 'r1'])
    // the in-flight marker is cleared: a later call makes a new request
    await auth.refresh()
    expect(callsTo('POST /auth/refresh')).toHaveLength(2)
  })

  it('leaves the held tokens unchanged when refused', async () => {
    storeSession('old', 'r1')
    fakeFetch({ 'POST /auth/refresh': { status: 401, body: { error: 'revoked' } } })
    const auth = useAuthStore()
    expect(await auth.refresh()).toBe(false)
    expect([auth.token, auth.refreshToken]).toEqual(['old', 'r1'])
  })
})

describe('logout', () => {
  it('sends one DELETE for two calls in a row and clears everything', async () => {
    storeSession('t', 'r', { username: 'x' })
    const { callsTo } = fakeFetch({ 'DELETE /auth/sessions': { status: 204 } })
    const auth = useAuthStore()
    await Promise.all([auth.logout(), auth.logout()])
    const deletes = callsTo('DELETE /auth/sessions')
    expect(deletes).toHaveLength(1)
    expect(deletes[0]!.headers.get('Authorization')).toBe('Bearer t')
    expect(deletes[0]!.body).toEqual({ refreshToken: 'r' })
    expect([auth.token, auth.refreshToken, auth.user, auth.isLoggingOut]).toEqual([
      null,
      null,
      null,
      false,
    ])
    expect(
      ['velkor_token', 'velkor_refresh', 'velkor_user'].map((k) => localStorage.getItem(k)),
    ).toEqual([null, null, null])
  })

  it('clears the local session even when the server cannot be reached', async () => {
    storeSession('t', 'r')
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('offline')))
    const auth = useAuthStore()
    await auth.logout()
    expect(auth.token).toBeNull()
    expect(console.error).toHaveBeenCalledWith('Logout error:', expect.any(TypeError))
  })
})
