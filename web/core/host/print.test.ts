import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { installFakeHost, removeFakeHost } from '@/core/testing/fake-host'
import { printPage } from './print'

const afterprint = () => window.dispatchEvent(new Event('afterprint'))

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
  removeFakeHost()
})

describe('the page print that ends a print style', () => {
  it('in a browser, ends with the "afterprint" sent inside print()', () => {
    vi.stubGlobal('print', afterprint)
    const end = vi.fn()
    printPage(end)
    expect(end).toHaveBeenCalledTimes(1)
    afterprint()
    expect(end).toHaveBeenCalledTimes(1)
  })

  it('in the desktop host, ends with the print that follows print(), not one sent inside it', () => {
    installFakeHost({ ops: {} })
    vi.stubGlobal('print', afterprint)
    const end = vi.fn()
    printPage(end)
    expect(end).not.toHaveBeenCalled()
    afterprint()
    expect(end).toHaveBeenCalledTimes(1)
  })

  it('ends a print that never reports its end', () => {
    vi.stubGlobal('print', () => {})
    const end = vi.fn()
    printPage(end)
    vi.advanceTimersByTime(60_000)
    expect(end).toHaveBeenCalledTimes(1)
  })
})
