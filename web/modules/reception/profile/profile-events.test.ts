// @vitest-environment node
import { describe, expect, it } from 'vitest'
import type { TimelineEvent } from '../types'
import {
  ageTag,
  eventTypeLabel,
  eventsOfKind,
  profileCounters,
  recentBilling,
  recentLabs,
} from './profile-events'

let next = 0
function ev(type: string, event_date: string | null, summary = type): TimelineEvent {
  next += 1
  return { id: `e${next}`, type, event_date, ref_id: null, summary, status: 'DONE' }
}

describe('recent billing', () => {
  it('mixes OPD and in-patient invoices by date, newest first, and keeps four', () => {
    const events = [
      ev('OPD_INVOICE', '2026-03-01T10:00:00Z', 'opd-1'),
      ev('OPD_VISIT', '2026-03-09T10:00:00Z'),
      ev('OPD_INVOICE', '2026-03-05T10:00:00Z', 'opd-5'),
      ev('IPD_INVOICE', '2026-03-04T10:00:00Z', 'ipd-4'),
      ev('OPD_INVOICE', '2026-03-02T10:00:00Z', 'opd-2'),
      ev('IPD_INVOICE', '2026-03-06T10:00:00Z', 'ipd-6'),
      ev('IPD_INVOICE', '2026-03-03T10:00:00Z', 'ipd-3'),
    ]
    expect(recentBilling(events).map((e) => e.summary)).toEqual([
      'ipd-6',
      'opd-5',
      'ipd-4',
      'ipd-3',
    ])
  })

  it('puts an invoice without a readable date last instead of breaking the order', () => {
    const events = [
      ev('OPD_INVOICE', null, 'undated'),
      ev('OPD_INVOICE', 'not a date', 'garbled'),
      ev('IPD_INVOICE', '2026-01-01T00:00:00Z', 'dated'),
    ]
    expect(recentBilling(events)[0]?.summary).toBe('dated')
  })
})

describe('counters and kinds', () => {
  const events = [
    ev('LAB_ORDER', '2026-03-01'),
    ev('OPD_VISIT', '2026-03-01'),
    ev('OPD_VISIT', '2026-03-02'),
    ev('PRESCRIPTION', '2026-03-02'),
    ev('IPD_ADMISSION', '2026-03-03'),
    ev('LAB_ORDER', '2026-03-04'),
    ev('LAB_ORDER', '2026-03-05'),
    ev('LAB_ORDER', '2026-03-06'),
    ev('LAB_ORDER', '2026-03-07'),
  ]

  it('counts each kind and lists the first four lab orders in the server order', () => {
    expect(profileCounters(events)).toEqual({
      visits: 2,
      admissions: 1,
      labOrders: 5,
      prescriptions: 1,
    })
    expect(recentLabs(events).map((e) => e.event_date)).toEqual([
      '2026-03-01',
      '2026-03-04',
      '2026-03-05',
      '2026-03-06',
    ])
    expect(profileCounters([])).toEqual({
      visits: 0,
      admissions: 0,
      labOrders: 0,
      prescriptions: 0,
    })
  })

  it('matches kinds by prefix and labels types with the first underscore as a space', () => {
    expect(eventsOfKind([ev('OPD_VISIT_FOLLOWUP', null)], 'OPD_VISIT')).toHaveLength(1)
    expect(eventTypeLabel('LAB_ORDER')).toBe('LAB ORDER')
    expect(eventTypeLabel('OPD_VISIT_FOLLOWUP')).toBe('OPD VISIT_FOLLOWUP')
  })

  it.each([
    [0, '0y'],
    [42, '42y'],
    [null, null],
    [undefined, null],
  ])('age %s gives tag %s', (age, tag) => {
    expect(ageTag(age)).toBe(tag)
  })
})
