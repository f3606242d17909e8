import { beforeEach, describe, expect, it, vi } from 'vitest'
import { useAuthStore } from '@/core/auth/store'
import { loadPage } from '@/core/startup/page'
import { fakeFetch, type FakeRequest } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { apiFetch, apiJson, apiResponse, createBody, dataOf, jsonBody, listOf } from './client'
import { ApiError, errorText, NETWORK_ERROR_TEXT } from './errors'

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

describe("creates carry their submission's Idempotency-Key", () => {
  const key = (r: FakeRequest) => r.headers.get('Idempotency-Key')
  const visit = { patientId: 'p1', departmentId: 'd1' }

  it('reuses the key for a retry without a verdict, and makes a new one after a verdict', async () => {
    storeSession('tok-1', 'ref-1')
    const { calls } = fakeFetch({
      'POST /opd/visits': [
        { status: 503, body: { error: 'busy' } },
        { status: 201, body: { tokenNumber: 4 } },
        { status: 201, body: { tokenNumber: 5 } },
        { status: 400, body: { error: 'no' } },
        { status: 201, body: { tokenNumber: 6 } },
      ],
      'POST /billing/invoices/a/refund': { body: {} },
      'POST /billing/invoices/b/refund': { body: {} },
    })
    await expect(apiJson('/opd/visits', createBody('POST', visit))).rejects.toThrow()
    await apiJson('/opd/visits', createBody('POST', visit)) // the retry of the same submission
    await apiJson('/opd/visits', createBody('POST', visit)) // a new submission
    await expect(apiJson('/opd/visits', createBody('POST', visit))).rejects.toThrow() // refused
    await apiJson('/opd/visits', createBody('POST', visit)) // corrected and sent again
    const keys = calls.slice(0, 5).map(key)
    expect(keys[0]).toMatch(/^[0-9a-f]{32}$/)
    expect(keys[1]).toBe(keys[0])
    expect(new Set(keys.slice(1)).size).toBe(4)

    // The same body on two records is two submissions; other writes carry no key.
    await apiJson('/billing/invoices/a/refund', createBody('POST', {}))
    await apiJson('/billing/invoices/b/refund', createBody('POST', {}))
    expect(key(calls[5]!)).not.toBe(key(calls[6]!))
    const plain = fakeFetch({ 'POST /notes': { status: 201, body: {} } })
    await apiJson('/notes', jsonBody('POST', { text: 'x' }))
    expect(key(plain.calls[0]!)).toBeNull()
  })

  it('keeps the key through a lost connection and a renewal', async () => {
    storeSession('old', 'ref-1')
    const body = { ...visit, departmentId: 'd2' }
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('Failed to fetch')))
    await expect(apiJson('/opd/visits', createBody('POST', body))).rejects.toMatchObject({
      kind: 'network',
    })
    const lost = vi.mocked(fetch).mock.calls[0]![1]!.headers as Headers
    const { calls } = fakeFetch({
      'POST /opd/visits': [
        { status: 401, body: {} },
        { status: 201, body: {} },
      ],
      'POST /auth/refresh': { body: { token: 'new', refreshToken: 'ref-2' } },
    })
    await apiJson('/opd/visits', createBody('POST', body))
    const sent = calls.filter((c) => c.path === '/opd/visits').map(key)
    expect(sent).toEqual([lost.get('Idempotency-Key'), lost.get('Idempotency-Key')])
  })
})

describe('apiJson: typed data or one typed error', () => {
  const outcome = async (call: Promise<unknown>) => {
    try {
      return { body: await call }
    } catch (error) {
      const e = error as ApiError
      return { kind: e.kind, status: e.status, error: e.serverError, details: e.details }
    }
  }

  it.each([
    ['a success', { body: { data: [1] } }, { body: { data: [1] } }],
    ['a success without a body', { status: 204 }, { body: null }],
    [
      'a refusal with error and details',
      { status: 400, body: { error: 'bad phone', details: { phone: 9 } } },
      { kind: 'refused', status: 400, error: 'bad phone', details: { phone: 9 } },
    ],
    [
      'a refusal without error',
      { status: 500, body: {} },
      { kind: 'refused', status: 500, error: null, details: undefined },
    ],
    [
      'a refusal that is not JSON',
      { status: 502, text: '<html>Bad gateway</html>' },
      { kind: 'refused', status: 502, error: null, details: undefined },
    ],
    [
      'a success that is not JSON',
      { status: 200, text: 'OK' },
      { kind: 'unreadable', status: 200, error: null, details: undefined },
    ],
  ] as const)('%s', async (_, reply, expected) => {
    fakeFetch({ 'GET /x': reply })
    expect(await outcome(apiJson('/x'))).toEqual(expected)
  })

  it('no answer is a network error; a cancelled call stays an abort', async () => {
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('Failed to fetch')))
    expect(await outcome(apiJson('/x'))).toMatchObject({ kind: 'network', status: 0 })
    const abort = new DOMException('stopped', 'AbortError')
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(abort))
    await expect(apiJson('/x')).rejects.toBe(abort)
  })

  it.each([
    [{ data: [] }, Array.isArray, []],
    [{ data: null }, undefined, 'unreadable'],
    [{}, undefined, 'unreadable'],
    [{ data: { id: 1 } }, Array.isArray, 'unreadable'],
  ] as const)('dataOf(%j) → %j', (body, check, expected) => {
    try {
      expect(dataOf(body, check)).toEqual(expected)
    } catch (error) {
      expect((error as ApiError).kind).toBe(expected)
    }
  })

  const row = { id: '1' }
  it.each([
    [[row], undefined, [row]],
    [[row], 'data', [row]],
    [{ data: [row] }, 'data', [row]],
    [{ error: 'x' }, 'data', []],
    [{ data: null }, 'data', []],
    [null, 'data', []],
    [{ data: { id: 1 } }, 'data', 'unreadable'],
    [{ data: [row] }, undefined, 'unreadable'],
    [null, undefined, 'unreadable'],
  ] as const)('listOf(%j, %s) → %j', (body, key, expected) => {
    try {
      expect(listOf(body, key)).toEqual(expected)
    } catch (error) {
      expect((error as ApiError).kind).toBe(expected)
    }
  })

  it('apiResponse hands back a file answer and refuses a failure with its error', async () => {
    fakeFetch({
      'GET /doc.pdf': { text: '%PDF-1.4' },
      'GET /gone.pdf': { status: 404, body: { error: 'No such report' } },
    })
    expect(await (await apiResponse('/doc.pdf')).text()).toBe('%PDF-1.4')
    expect(await outcome(apiResponse('/gone.pdf'))).toMatchObject({
      kind: 'refused',
      status: 404,
      error: 'No such report',
    })
  })
})

describe('errorText', () => {
  const refused = new ApiError('refused', 400, 'Invalid phone', { field: 'phone' })
  it.each([
    ['server text', refused, {}, 'Invalid phone'],
    ['server text with details', refused, { details: true }, 'Invalid phone {"field":"phone"}'],
    ['no server text', new ApiError('refused', 500), {}, 'Could not save.'],
    ['no answer', new ApiError('network', 0), {}, NETWORK_ERROR_TEXT],
    ['no answer, own text', new ApiError('network', 0), { network: 'Offline.' }, 'Offline.'],
    ['unreadable', new ApiError('unreadable', 200), {}, 'Could not save.'],
    ['unreadable, own text', new ApiError('unreadable', 200), { unreadable: 'Check.' }, 'Check.'],
    ['a client fault', new TypeError('x is undefined'), {}, 'Could not save.'],
  ])('%s', (_, error, options, text) => {
    expect(errorText(error, 'Could not save.', options)).toBe(text)
  })
})
