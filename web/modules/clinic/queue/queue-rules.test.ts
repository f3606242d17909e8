import { describe, expect, it } from 'vitest'
import type { QueueRow } from '../types'
import { keepLiveRows, nextWaiting, pickDefaultDepartment, waitEstimates } from './queue-rules'

const row = (n: number, token_status: string, extra: Partial<QueueRow> = {}): QueueRow => ({
  token_id: `t${n}`,
  visit_id: `v${n}`,
  token_number: n,
  first_name: 'A',
  last_name: 'B',
  mrn: `M${n}`,
  token_status,
  visit_status: token_status === 'CALLED' ? 'IN_PROGRESS' : 'WAITING',
  is_priority: false,
  ...extra,
})

describe('queue rules', () => {
  it.each([
    [
      [
        { id: 'a', name: 'ENT' },
        { id: 'b', name: 'General Medicine' },
      ],
      'b',
    ],
    [
      [
        { id: 'a', name: 'ENT' },
        { id: 'b', name: 'general medicine' },
      ],
      'a',
    ],
    [[], ''],
  ])('picks the default department of %j', (departments, expected) => {
    expect(pickDefaultDepartment(departments)).toBe(expected)
  })

  it('keeps live rows in reply order and treats an absent queue as empty', () => {
    const rows = [
      row(3, 'WAITING'),
      row(1, 'DONE', { visit_status: 'COMPLETED' }),
      row(2, 'CALLED'),
      row(4, 'CANCELLED', { visit_status: 'CANCELLED' }),
    ]
    expect(keepLiveRows(rows).map((r) => r.token_number)).toEqual([3, 2])
    expect(keepLiveRows(undefined)).toEqual([])
  })

  it('estimates 15 minutes per place among waiting rows, as ordered by the server', () => {
    // The priority token came back second: the client keeps the server's order.
    const rows = [
      row(1, 'WAITING'),
      row(9, 'CALLED'),
      row(2, 'WAITING', { is_priority: true }),
      row(3, 'WAITING'),
    ]
    expect([...waitEstimates(rows)]).toEqual([
      ['v1', 15],
      ['v2', 30],
      ['v3', 45],
    ])
    expect(nextWaiting(rows)?.token_id).toBe('t1')
  })

  it('has nothing to call and no estimate with only called rows', () => {
    const rows = [row(1, 'CALLED'), row(2, 'CALLED')]
    expect(nextWaiting(rows)).toBeUndefined()
    expect(waitEstimates(rows).size).toBe(0)
  })
})
