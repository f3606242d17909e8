import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { loadPage } from '@/core/startup/page'
import { fakeFetch, makeJwt, tokenExpiringIn } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { startSessionWatcher } from './session-watcher'

vi.mock('@/core/startup/page', () => ({ loadPage: vi.fn() }))

const NOW = new Date('2026-03-05T04:00:00Z').getTime()
let stop: (() => void) | null = null

beforeEach(() => {
  freshPage()
  vi.useFakeTimers({ now: NOW })
  vi.mocked(loadPage).mockClear()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  stop?.()
  stop = null
  vi.useRealTimers()
})

const seconds = (n: number) => n * 1000

describe('scheduled renewal', () => {
  it.each([
    // [token lifetime left, renewal expected after]
    ['10 minutes left → after 5 minutes', 600, seconds(300)],
    ['2 minutes left → after 60 seconds', 120, seconds(60)],
    ['already expired → after 60 seconds', -30, seconds(60)],
    ['exactly 5 minutes left → after 60 seconds', 300, seconds(60)],
    // Beyond the timer's 2^31-1 ms range (about 24.9 days): one renewal, at the right time.
    ['30 days left → after 30 days less 5 minutes', 30 * 86_400, seconds(30 * 86_400 - 300)],
  ])(
    '%s',
    async (_, lifetime, expectedDelay) => {
      storeSession(tokenExpiringIn(lifetime, NOW), 'r1')
      const { callsTo } = fakeFetch({
        'POST /auth/refresh': () => ({ body: { token: tokenExpiringIn(3600) } }),
      })
      stop = startSessionWatcher()
      await vi.advanceTimersByTimeAsync(expectedDelay - 1)
      expect(callsTo('POST /auth/refresh')).toHaveLength(0)
      await vi.advanceTimersByTimeAsync(1)
      expect(callsTo('POST /auth/refresh')).toHaveLength(1)
    },
    20_000,
  ) // thirty simulated days run every 15-minute verification: seconds on a busy machine

  it('schedules the next renewal from the renewed token', async () => {
    storeSession(tokenExpiringIn(600, NOW), 'r1')
    const { callsTo } = fakeFetch({
      'POST /auth/refresh': () => ({ body: { token: tokenExpiringIn(900) } }),
    })
    stop = startSessionWatcher()
    await vi.advanceTimersByTimeAsync(seconds(300))
    expect(callsTo('POST /auth/refresh')).toHaveLength(1)
    // the new token lives 900 s from its renewal: next renewal 600 s later
    await vi.advanceTimersByTimeAsync(seconds(599))
    expect(callsTo('POST /auth/refresh')).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(seconds(1))
    expect(callsTo('POST /auth/refresh')).toHaveLength(2)
  })

  it('ends the session when the scheduled renewal fails', async () => {
    storeSession(tokenExpiringIn(120, NOW), 'r1')
    const { callsTo } = fakeFetch({
      'POST /auth/refresh': { status: 401, body: { error: 'revoked' } },
      'DELETE /auth/sessions': { status: 204 },
    })
    stop = startSessionWatcher()
    await vi.advanceTimersByTimeAsync(seconds(60))
    expect(callsTo('DELETE /auth/sessions')).toHaveLength(1)
    expect(localStorage.getItem('velkor_token')).toBeNull()
    expect(loadPage).toHaveBeenCalledWith('/login')
  })

  it('ends the session at once for a token whose expiry cannot be read', async () => {
    storeSession(makeJwt({ sub: 'no-exp' }), 'r1')
    fakeFetch({ 'DELETE /auth/sessions': { status: 204 } })
    stop = startSessionWatcher()
    await vi.advanceTimersByTimeAsync(0)
    expect(loadPage).toHaveBeenCalledWith('/login')
  })

  it('does nothing without a session', async () => {
    const { calls } = fakeFetch({})
    stop = startSessionWatcher()
    await vi.advanceTimersByTimeAsync(seconds(3600))
    expect(calls).toHaveLength(0)
  })
})

describe('verification', () => {
  it.each([
    [401, true],
    [500, false],
    [200, false],
  ])('every 15 minutes: status %i ends the session: %s', async (status, ends) => {
    storeSession(tokenExpiringIn(7200, NOW), 'r1')
    const { callsTo } = fakeFetch({
      'GET /auth/verify': { status },
      'DELETE /auth/sessions': { status: 204 },
    })
    stop = startSessionWatcher()
    await vi.advanceTimersByTimeAsync(seconds(899))
    expect(callsTo('GET /auth/verify')).toHaveLength(0)
    await vi.advanceTimersByTimeAsync(seconds(1))
    expect(callsTo('GET /auth/verify')).toHaveLength(1)
    expect(callsTo('GET /auth/verify')[0]!.headers.get('Authorization')).toMatch(/^Bearer /)
    expect(vi.mocked(loadPage).mock.calls.length > 0).toBe(ends)
  })

  it('ignores an unreachable server', async () => {
    storeSession(tokenExpiringIn(7200, NOW), 'r1')
    vi.stubGlobal('fetch', vi.fn().mockRejectedValue(new TypeError('offline')))
    stop = startSessionWatcher()
    await vi.advanceTimersByTimeAsync(seconds(900))
    expect(loadPage).not.toHaveBeenCalled()
  })

  it('verifies when the network comes back', async () => {
    storeSession(tokenExpiringIn(7200, NOW), 'r1')
    const { callsTo } = fakeFetch({
      'GET /auth/verify': { status: 401 },
      'DELETE /auth/sessions': { status: 204 },
    })
    stop = startSessionWatcher()
    window.dispatchEvent(new Event('online'))
    await vi.advanceTimersByTimeAsync(0)
    expect(callsTo('GET /auth/verify')).toHaveLength(1)
    expect(loadPage).toHaveBeenCalledWith('/login')
  })
})

describe('window visible again', () => {
  function becomeVisible() {
    Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true })
    document.dispatchEvent(new Event('visibilitychange'))
  }

  it('ends an expired session', async () => {
    storeSession(tokenExpiringIn(7200, NOW), 'r1')
    fakeFetch({ 'DELETE /auth/sessions': { status: 204 } })
    stop = startSessionWatcher()
    vi.setSystemTime(NOW + seconds(7201)) // the machine slept past the expiry
    becomeVisible()
    await vi.advanceTimersByTimeAsync(0)
    expect(loadPage).toHaveBeenCalledWith('/login')
  })

  it('keeps a valid session', async () => {
    storeSession(tokenExpiringIn(7200, NOW), 'r1')
    fakeFetch({})
    stop = startSessionWatcher()
    becomeVisible()
    await vi.advanceTimersByTimeAsync(0)
    expect(loadPage).not.toHaveBeenCalled()
  })
})

it('stop cancels the timers and removes the listeners', async () => {
  storeSession(tokenExpiringIn(120, NOW), 'r1')
  const { calls } = fakeFetch({})
  startSessionWatcher()()
  window.dispatchEvent(new Event('online'))
  await vi.advanceTimersByTimeAsync(seconds(3600))
  expect(calls).toHaveLength(0)
})
