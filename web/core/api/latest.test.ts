// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { createLatest, isAbortError } from './latest'

describe('latest answer wins', () => {
  it('a newer load aborts the older one and makes its answer stale', () => {
    const latest = createLatest()
    const first = latest.begin()
    expect(first.current).toBe(true)
    const second = latest.begin()
    expect(first.signal.aborted).toBe(true)
    expect(first.current).toBe(false)
    expect(second.current).toBe(true)
  })

  it('cancel ends the running load and leaves no load current', () => {
    const latest = createLatest()
    const ticket = latest.begin()
    latest.cancel()
    expect(ticket.signal.aborted).toBe(true)
    expect(ticket.current).toBe(false)
    expect(latest.begin().current).toBe(true)
  })

  it.each([
    [new DOMException('stopped', 'AbortError'), true],
    [new TypeError('Failed to fetch'), false],
    [null, false],
  ])('%o is an abort: %s', (error, abort) => {
    expect(isAbortError(error)).toBe(abort)
  })
})
