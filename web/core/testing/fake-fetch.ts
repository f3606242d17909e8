import { vi } from 'vitest'

// A fetch for tests that answers only the calls a test declared and refuses every other one.
// Routes are keyed "METHOD /path" (path and query, without the server address); a value is a
// reply, a list of replies used in order, or a function of the request.

export interface Reply {
  status?: number
  body?: unknown
  /** Sent as-is instead of JSON. */
  text?: string
}

type Handler = Reply | Reply[] | ((request: FakeRequest) => Reply | Promise<Reply>)

export interface FakeRequest {
  method: string
  path: string
  url: string
  headers: Headers
  body: unknown
}

export const TEST_BASE = 'http://hospital.test'

function toResponse(reply: Reply): Response {
  const status = reply.status ?? 200
  const text = reply.text ?? (reply.body === undefined ? null : JSON.stringify(reply.body))
  return new Response(status === 204 ? null : text, {
    status,
    headers: reply.text === undefined ? { 'Content-Type': 'application/json' } : {},
  })
}

export function fakeFetch(routes: Record<string, Handler>) {
  const calls: FakeRequest[] = []
  const queues = new Map<string, Reply[]>()
  for (const [key, handler] of Object.entries(routes)) {
    if (Array.isArray(handler)) queues.set(key, [...handler])
  }

  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input instanceof Request ? input.url : input)
    const parsed = new URL(url)
    const path = parsed.pathname + parsed.search
    const method = (init.method ?? 'GET').toUpperCase()
    const key = `${method} ${path}`
    let body: unknown = init.body
    if (typeof body === 'string') {
      try {
        body = JSON.parse(body)
      } catch {
        /* keep text */
      }
    }
    const request = { method, path, url, headers: new Headers(init.headers), body }
    calls.push(request)
    if (init.signal?.aborted) throw new DOMException('The operation was aborted.', 'AbortError')

    const handler = routes[key]
    if (handler === undefined) throw new Error(`Path ${key} is not mocked in this test`)
    if (Array.isArray(handler)) {
      const next = queues.get(key)?.shift()
      if (!next) throw new Error(`Path ${key} was called more often than this test expected`)
      return toResponse(next)
    }
    return toResponse(typeof handler === 'function' ? await handler(request) : handler)
  })

  vi.stubGlobal('fetch', fetchMock)
  return {
    calls,
    /** Calls made to one route key. */
    callsTo: (key: string) => calls.filter((c) => `${c.method} ${c.path}` === key),
  }
}

/** A JWT whose payload is `payload` (unsigned: the client never checks signatures). */
export function makeJwt(payload: Record<string, unknown>): string {
  const encode = (value: unknown) =>
    btoa(JSON.stringify(value)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '')
  return `${encode({ alg: 'HS256', typ: 'JWT' })}.${encode(payload)}.signature`
}

/** A token expiring `seconds` from now. */
export function tokenExpiringIn(seconds: number, now = Date.now()): string {
  return makeJwt({ sub: 'u1', exp: Math.floor(now / 1000) + seconds })
}
