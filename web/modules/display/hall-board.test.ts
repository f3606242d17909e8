// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { callTexts, columnView, facilityClock, hallName, newCalls } from './hall-board'
import type { DisplayQueueRow } from './types'

function row(n: number, status: string, callId: number | null = null, calledAt?: string) {
  return {
    token_number: n,
    token_status: status,
    display_name: `Name${n} K.`,
    is_priority: false,
    call_id: callId,
    called_at: calledAt ?? (callId ? new Date(Date.now()).toISOString() : null),
  } satisfies DisplayQueueRow
}

describe('columnView', () => {
  it('shows the latest call large and the next five waiting in queue order', () => {
    const rows = [
      row(3, 'CALLED', 7),
      row(1, 'CALLED', 9),
      ...[4, 5, 6, 7, 8, 9, 10].map((n) => row(n, 'WAITING')),
    ]
    const view = columnView(rows)
    expect(view.current?.token_number).toBe(1)
    expect(view.next.map((r) => r.token_number)).toEqual([4, 5, 6, 7, 8])
  })
  it('has no current token while none is called', () => {
    expect(columnView([row(4, 'WAITING')]).current).toBeNull()
  })
})

describe('hallName', () => {
  it.each([
    ['Asha K.', 'Asha K.'],
    ['Asha Rani Kale', 'Asha K.'],
    ['  Ravi  ', 'Ravi'],
    ['अनीता देसाई', 'अनीता द.'],
    ['', ''],
  ])('%s → %s', (name, shown) => expect(hallName(name)).toBe(shown))
})

describe('newCalls', () => {
  const now = Date.parse('2027-01-02T10:00:00Z')
  it('learns what is already called on the first load without announcing it', () => {
    const first = newCalls([row(1, 'CALLED', 5)], null, now)
    expect(first.calls).toEqual([])
    const second = newCalls([row(1, 'CALLED', 5), row(2, 'CALLED', 6)], first.seen, now)
    expect(second.calls.map((r) => r.token_number)).toEqual([2])
  })
  it('announces a recall (a new call number for the same token) again, oldest call first', () => {
    const seen = new Set([5])
    const rows = [row(2, 'CALLED', 8), row(1, 'CALLED', 7)]
    expect(newCalls(rows, seen, now).calls.map((r) => r.call_id)).toEqual([7, 8])
  })
  it('after a gap skips calls older than the limit', () => {
    const old = row(1, 'CALLED', 9, '2027-01-02T09:50:00Z')
    const fresh = row(2, 'CALLED', 10, '2027-01-02T09:59:30Z')
    const found = newCalls([old, fresh], new Set(), now, 120_000)
    expect(found.calls.map((r) => r.token_number)).toEqual([2])
    expect(found.seen.has(9)).toBe(true)
  })
})

describe('callTexts', () => {
  it('fills every language in order', () => {
    const texts = callTexts(
      [
        { lang: 'en-IN', template: 'Token number {token}, please go to Room {room}' },
        { lang: 'hi-IN', template: 'टोकन नंबर {token}, कृपया कमरा नंबर {room} में जाएँ' },
      ],
      12,
      '3',
    )
    expect(texts).toEqual([
      { lang: 'en-IN', text: 'Token number 12, please go to Room 3' },
      { lang: 'hi-IN', text: 'टोकन नंबर 12, कृपया कमरा नंबर 3 में जाएँ' },
    ])
  })
})

describe('facilityClock', () => {
  it('reads the facility time whatever the PC zone', () => {
    const at = new Date('2027-01-01T18:45:00Z')
    expect(facilityClock(at, 330)).toBe('00:15')
    expect(facilityClock(at, -300)).toBe('13:45')
  })
})
