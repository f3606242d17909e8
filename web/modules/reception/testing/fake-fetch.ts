/**
 * A stand-in for the server in store and component tests. Each expected request is keyed by
 * "METHOD /path?query"; any other request fails the test instead of reaching a network.
 */
import { vi } from 'vitest'

export type FakeReply =
  | { status?: number; json: unknown }
  | { status?: number; text: string }
  | { networkError: true }
  | (() => Promise<Response>)

export interface SentRequest {
  key: string
  body: unknown
}

export function reply(json: unknown, status = 200): FakeReply {
  return { status, json }
}

export function installFakeFetch(routes: Record<string, FakeReply | FakeReply[]>) {
  const sent: SentRequest[] = []
  const queues = new Map(
    Object.entries(routes).map(([key, value]) => [key, Array.isArray(value) ? [...value] : value]),
  )
  const fetchMock = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = new URL(String(input))
    const key = `${init.method ?? 'GET'} ${url.pathname}${url.search}`
    const entry = queues.get(key)
    const next = Array.isArray(entry) ? entry.shift() : entry
    if (!next) throw new Error(`Request ${key} is not mocked in this test`)
    sent.push({ key, body: typeof init.body === 'string' ? JSON.parse(init.body) : init.body })
    if (typeof next === 'function') return next()
    if ('networkError' in next) throw new TypeError('Failed to fetch')
    const status = next.status ?? 200
    if ('text' in next) return new Response(next.text, { status })
    return new Response(JSON.stringify(next.json), {
      status,
      headers: { 'Content-Type': 'application/json' },
    })
  })
  vi.stubGlobal('fetch', fetchMock)
  return { sent, keys: () => sent.map((s) => s.key) }
}

/** A reply that arrives only when the test releases it. */
export function heldReply(): {
  reply: () => Promise<Response>
  release: (json: unknown, status?: number) => void
} {
  let release!: (json: unknown, status?: number) => void
  const response = new Promise<Response>((resolve) => {
    release = (json, status = 200) =>
      resolve(
        new Response(JSON.stringify(json), {
          status,
          headers: { 'Content-Type': 'application/json' },
        }),
      )
  })
  return { reply: () => response, release }
}
