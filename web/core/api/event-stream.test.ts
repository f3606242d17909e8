import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { freshPage, storeSession } from '@/core/testing/setup'
import { RECONNECT_DELAY_MS, watchStream } from './event-stream'

// A stand-in for the browser's EventSource that tests drive by hand.
class FakeSource {
  static all: FakeSource[] = []
  listeners = new Map<string, ((event: unknown) => void)[]>()
  closed = false
  constructor(public url: string) {
    FakeSource.all.push(this)
  }
  addEventListener(name: string, listener: (event: unknown) => void) {
    this.listeners.set(name, [...(this.listeners.get(name) ?? []), listener])
  }
  emit(name: string, data?: string) {
    this.listeners.get(name)?.forEach((l) => l({ data }))
  }
  close() {
    this.closed = true
  }
}
const open = () => FakeSource.all.filter((s) => !s.closed)

beforeEach(() => {
  freshPage()
  FakeSource.all = []
  vi.stubGlobal('EventSource', FakeSource)
  vi.useFakeTimers()
  storeSession('tok en', 'r')
})
afterEach(() => vi.useRealTimers())

describe('shared event streams', () => {
  it('shares one connection per topic and closes it with the last watcher', async () => {
    const a = vi.fn()
    const b = vi.fn()
    const stopA = watchStream('/opd/queue/stream?department_id=7', {
      events: ['token'],
      onEvent: a,
    })
    const stopB = watchStream('/opd/queue/stream?department_id=7', {
      events: ['token'],
      onEvent: b,
    })
    await vi.advanceTimersByTimeAsync(0)
    expect(open()).toHaveLength(1)
    expect(open()[0]!.url).toBe(
      'http://hospital.test/opd/queue/stream?department_id=7&token=tok%20en',
    )

    open()[0]!.emit('token', '{"status":"CALLED"}')
    expect(a).toHaveBeenCalledWith('token', { status: 'CALLED' })
    expect(b).toHaveBeenCalledWith('token', { status: 'CALLED' })

    stopA()
    expect(open()).toHaveLength(1)
    stopB()
    expect(open()).toHaveLength(0)
  })

  it('reopens 10 s after a failure with the current token, then asks watchers to reload', async () => {
    const watcher = { onEvent: vi.fn(), onError: vi.fn(), onReconnect: vi.fn() }
    const stop = watchStream('/beds/stream', watcher)
    await vi.advanceTimersByTimeAsync(0)
    open()[0]!.emit('error')
    expect(watcher.onError).toHaveBeenCalledOnce()
    expect(open()).toHaveLength(0)

    const { useAuthStore } = await import('@/core/auth/store')
    useAuthStore().token = 'renewed' // renewed while the stream was down
    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS)
    expect(open()).toHaveLength(1)
    expect(open()[0]!.url).toContain('token=renewed')
    open()[0]!.emit('open')
    expect(watcher.onReconnect).toHaveBeenCalledOnce()
    stop()
  })

  it('cancels a pending reopen when the last watcher leaves', async () => {
    const stop = watchStream('/beds/stream', { onEvent: vi.fn() })
    await vi.advanceTimersByTimeAsync(0)
    open()[0]!.emit('error')
    stop()
    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS * 2)
    expect(FakeSource.all).toHaveLength(1)
  })

  it('passes text that is not JSON as it is', async () => {
    const onEvent = vi.fn()
    const stop = watchStream('/x', { onEvent })
    await vi.advanceTimersByTimeAsync(0)
    open()[0]!.emit('message', 'ping')
    expect(onEvent).toHaveBeenCalledWith('message', 'ping')
    stop()
  })

  it("opens a watcher's own token (a display's) in place of the session's, also on reopening", async () => {
    let token = 'vdt_one'
    const stop = watchStream('/displays/realtime/queue?dept=ent', {
      token: () => token,
      onEvent: vi.fn(),
    })
    await vi.advanceTimersByTimeAsync(0)
    expect(open()[0]!.url).toBe(
      'http://hospital.test/displays/realtime/queue?dept=ent&token=vdt_one',
    )
    token = 'vdt_two'
    open()[0]!.emit('error')
    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS)
    expect(open()[0]!.url).toBe(
      'http://hospital.test/displays/realtime/queue?dept=ent&token=vdt_two',
    )
    stop()
  })
})
