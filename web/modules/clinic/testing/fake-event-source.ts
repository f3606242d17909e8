import { vi } from 'vitest'

/** A stand-in for the browser's EventSource that tests drive by hand. */
export class FakeEventSource {
  static all: FakeEventSource[] = []
  listeners = new Map<string, ((event: unknown) => void)[]>()
  closed = false
  constructor(public url: string) {
    FakeEventSource.all.push(this)
  }
  addEventListener(name: string, listener: (event: unknown) => void) {
    this.listeners.set(name, [...(this.listeners.get(name) ?? []), listener])
  }
  emit(name: string, data?: unknown) {
    const text = typeof data === 'string' || data === undefined ? data : JSON.stringify(data)
    this.listeners.get(name)?.forEach((l) => l({ data: text }))
  }
  close() {
    this.closed = true
  }
  static install() {
    FakeEventSource.all = []
    vi.stubGlobal('EventSource', FakeEventSource)
  }
  static open() {
    return FakeEventSource.all.filter((s) => !s.closed)
  }
}
