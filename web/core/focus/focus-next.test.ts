import { afterEach, describe, expect, it, vi } from 'vitest'
import { announce, focusNext } from './focus-next'

afterEach(() => {
  document.body.innerHTML = ''
  vi.useRealTimers()
})

describe('focusNext', () => {
  it('waits for a target drawn later, focuses it and announces once', async () => {
    vi.useFakeTimers()
    const placed = focusNext('[data-row="b"] button', 'Payment booked')
    const row = document.createElement('div')
    row.dataset.row = 'b'
    row.innerHTML = '<button>Print</button>'
    await vi.advanceTimersByTimeAsync(120)
    document.body.appendChild(row)
    await vi.advanceTimersByTimeAsync(120)
    expect(await placed).toBe(true)
    expect(document.activeElement?.textContent).toBe('Print')
    const region = document.querySelectorAll('[role="status"][aria-live="polite"]')
    expect(region).toHaveLength(1)
    expect(region[0]!.textContent).toBe('Payment booked')
  })

  it('gives up on a target that stays disabled or never comes', async () => {
    vi.useFakeTimers()
    document.body.innerHTML = '<button disabled id="x">Save</button>'
    const placed = focusNext('#x')
    await vi.advanceTimersByTimeAsync(4000)
    expect(await placed).toBe(false)
    expect(document.activeElement).toBe(document.body)
  })

  it('says the same text again as a change', async () => {
    vi.useFakeTimers()
    announce('Saved')
    await vi.advanceTimersByTimeAsync(50)
    announce('Saved')
    const region = document.getElementById('vl-announcer')!
    expect(region.textContent).toBe('')
    await vi.advanceTimersByTimeAsync(50)
    expect(region.textContent).toBe('Saved')
  })
})
