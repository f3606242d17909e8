import { beforeEach, describe, expect, it, vi } from 'vitest'
import { useAuthStore } from '@/core/auth/store'
import { loadPage } from '@/core/startup/page'
import { fakeFetch, type FakeRequest } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { apiFetch } from './client'

vi.mock('@/core/startup/page', () => ({ loadPage: vi.fn() }))

beforeEach(() => {
  freshPage()
  vi.mocked(loadPage).mockClear()
})

const bearer = (r: FakeRequest) => r.headers.get('Authorization')

describe('apiFetch headers', () => {
  it.each([
    ['text body, no type → JSON', { method: 'POST', body: '{"a":1}' }, 'application/json'],
    [
      'caller type kept',
      { method: 'POST', body: 'hello', headers: { 'Content-Type': 'text/plain' } },
      'text/plain',
    ],
    ['no body → no type', {}, null],
    ['form data → transport decides', { method: 'POST', body: new FormData() }, null],
  ])('%s', async (_, options: RequestInit, expected) => {
    const { calls } = fakeFetch({
      'GET /things': { body: {} },
      'POST /things': { body: {} },
    })
    await apiFetch('/things', options)
    const type = calls[0]!.headers.get('Content-Type')
    expect(expected === null ? type === null || !type.startsWith('application/json') : type).toBe(
      expected === null ? true : expected,
    )
  })

  it('prefixes the base address and replaces a caller Authorization with the session token', async () => {
    storeSession('tok-1', 'ref-1')
    const { calls } = fakeFetch({ 'GET /patients?facility_id=f1': { body: { data: [] } } })
    const res = await apiFetch('/patients?facility_id=f1', {
      headers: { Authorization: 'Bearer forged', 'X-Extra': 'kept' },
    })
    expect(res.status).toBe(200)
    expect(calls[0]!.url).toBe('http://hospital.test/patients?facility_id=f1')
    expect(bearer(calls[0]!)).toBe('Bearer tok-1')
    expect(calls[0]!.headers.get('X-Extra')).toBe('kept')
  })

  it('sends no Authorization without a session', async () => {
    const { calls } = fakeFetch({ 'GET /health': { body: { ok: true } } })
    await apiFetch('/health')
    expect(bearer(calls[0]!)).toBeNull()
  })

  it('lets a network failure reach the caller', async () => {
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('Failed to fetch')))
    await expect(apiFetch('/x')).rejects.toThrow('Failed to fetch')
  })
})

describe('apiFetch on 401', () => {
  it('renews once for two parallel calls and repeats both', async () => {
    storeSession('old', 'ref-1')
    const { callsTo } = fakeFetch({
      'GET /a': (r) => (bearer(r) === 'Bearer new' ? { body: { a: 1 } } : { status: 401 }),
      'GET /b': (r) => (bearer(r) === 'Bearer new' ? { body: { b: 1 } } : { status: 401 }),
      'POST /auth/refresh': async () => {
        await new Promise((resolve) => setTimeout(resolve, 5))
        return { body: { token: 'new', refreshToken: 'ref-2' } }
      },
    })
    const [a, b] = await Promise.all([apiFetch('/a'), apiFetch('/b')])
    expect([a.status, b.status]).toEqual([200, 200])
    expect(callsTo('POST /auth/refresh')).toHaveLength(1)
    expect(callsTo('POST /auth/refresh')[0]!.body).toEqual({ refreshToken: 'ref-1' })
    expect(callsTo('GET /a').map(bearer)).toEqual(['Bearer old', 'Bearer new'])
    expect(callsTo('GET /b').map(bearer)).toEqual(['Bearer old', 'Bearer new'])
    expect(localStorage.getItem('velkor_refresh')).toBe('ref-2')
  })

  it('returns the repeated call’s 401 without a second renewal', async () => {
    storeSession('old', 'ref-1')
    const { callsTo } = fakeFetch({
      'POST /orders': { status: 401, body: { error: 'revoked' } },
      'POST /auth/refresh': { body: { token: 'new' } },
    })
    const res = await apiFetch('/orders', { method: 'POST', body: '{"x":1}' })
    expect(res.status).toBe(401)
    expect(callsTo('POST /auth/refresh')).toHaveLength(1)
    expect(callsTo('POST /orders').map((c) => c.body)).toEqual([{ x: 1 }, { x: 1 }])
    expect(loadPage).not.toHaveBeenCalled()
  })

  it('signs out and loads /login when renewal fails, still answering the 401', async () => {
    storeSession('old', 'ref-1', { username: 'n' })
    const { callsTo } = fakeFetch({
      'GET /a': { status: 401 },
      'POST /auth/refresh': { status: 401, body: { error: 'expired' } },
      'DELETE /auth/sessions': { status: 204 },
    })
    const res = await apiFetch('/a')
    expect(res.status).toBe(401)
    expect(callsTo('DELETE /auth/sessions')).toHaveLength(1)
    expect(useAuthStore().token).toBeNull()
    expect(localStorage.getItem('velkor_token')).toBeNull()
    expect(localStorage.getItem('velkor_user')).toBeNull()
    expect(loadPage).toHaveBeenCalledWith('/login')
  })

  it('hands back a 401 unchanged when no refresh token is held', async () => {
    const { calls } = fakeFetch({ 'GET /a': { status: 401 } })
    const res = await apiFetch('/a')
    expect(res.status).toBe(401)
    expect(calls).toHaveLength(1)
    expect(loadPage).not.toHaveBeenCalled()
  })
})
