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

describe('focusNext against a closing dialog', () => {
  it('takes the focus back from a late return to the opener, but not from the user', async () => {
    vi.useFakeTimers()
    document.body.innerHTML = '<button id="opener">New</button><button id="next">Cash</button>'
    const opener = document.getElementById('opener')!
    await focusNext('#next')
    opener.focus() // the dialog's late return of the focus
    expect(document.activeElement?.id).toBe('next')
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab' }))
    opener.focus() // the user's own move
    expect(document.activeElement?.id).toBe('opener')
    await vi.advanceTimersByTimeAsync(1000)
  })
})

it('leaves the focus to a field or a dialog taking it', async () => {
  vi.useFakeTimers()
  document.body.innerHTML =
    '<input id="search"><div role="dialog"><button id="ok">OK</button></div><button id="next">Cash</button>'
  await focusNext('#next')
  document.getElementById('search')!.focus()
  expect(document.activeElement?.id).toBe('search')
  document.getElementById('ok')!.focus()
  expect(document.activeElement?.id).toBe('ok')
  await vi.advanceTimersByTimeAsync(1000)
})
