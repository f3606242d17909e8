import { describe, expect, it } from 'vitest'
import {
  checklistOf,
  matching,
  newRequest,
  nextStatus,
  openProcedures,
  wallTimeLabel,
  withSide,
} from './theatre-rules'
import type { OtSchedule } from '../types'

describe('booking request', () => {
  it('starts at 09:00 of the chosen day with the preset admission', () => {
    const request = newRequest('2030-03-05', 'adm-1')
    expect(request.scheduled_at).toBe('2030-03-05T09:00')
    expect(request.admission_id).toBe('adm-1')
    expect(request).not.toHaveProperty('opd_visit_id')
  })

  it('never carries both patient sides once a side is applied', () => {
    const chosen = { ...newRequest('2030-03-05', 'adm-1'), opd_visit_id: 'visit-9' }
    const daycare = withSide(chosen, 'daycare', 'adm-1')
    expect(daycare).not.toHaveProperty('admission_id')
    expect(daycare.opd_visit_id).toBe('visit-9')
    const ipd = withSide(daycare, 'ipd', 'adm-1')
    expect(ipd).not.toHaveProperty('opd_visit_id')
    // Back on the in-patient side, the census's patient is booked again.
    expect(ipd.admission_id).toBe('adm-1')
    // "Add Schedule" on the daycare tab: the reset request loses its admission again.
    expect(withSide(newRequest('2030-03-06', 'adm-1'), 'daycare', 'adm-1')).not.toHaveProperty(
      'admission_id',
    )
  })
})

describe('wall time of a booking', () => {
  // Run under Asia/Kolkata and America/New_York; 2030-03-10 02:30 does not exist in New York
  // (clocks go forward), so reading the text as a local instant would show 03:30 there.
  it.each([
    ['2030-03-05T07:30', /^07:30/],
    ['2030-03-10T02:30', /^02:30/],
    ['2030-03-05T23:45:10', /^11:45|^23:45/],
    ['2030-03-05T00:05', /^12:05|^00:05/],
  ])('%s shows its own hour and minute', (text, shown) => {
    expect(wallTimeLabel(text)).toMatch(shown)
  })

  it('shows nothing for an unreadable time', () => {
    expect(wallTimeLabel('soon')).toBe('')
    expect(wallTimeLabel(undefined)).toBe('')
  })
})

describe('day lists', () => {
  const rows = [
    { id: 'a', status: 'SCHEDULED' },
    { id: 'b', status: 'IN_PROGRESS' },
    { id: 'c', status: 'COMPLETED' },
    { id: 'd', status: 'CANCELLED' },
  ] as OtSchedule[]

  it('counts only procedures still to come or under way', () => {
    expect(openProcedures(rows).map((r) => r.id)).toEqual(['a', 'b'])
  })

  it('moves one step at a time and stops at the end', () => {
    expect(rows.map((r) => nextStatus(r.status))).toEqual(['IN_PROGRESS', 'COMPLETED', null, null])
  })

  it('reads a missing or partial checklist as unticked boxes', () => {
    expect(checklistOf({ pre_op_checklist: null })).toEqual({
      consent_signed: false,
      fasting_confirmed: false,
      site_marked: false,
      blood_arranged: false,
    })
  })

  it('searches names and numbers ignoring case; empty text finds nothing', () => {
    const people = [
      { first_name: 'Ravi', uhid: 'MRN-00012' },
      { first_name: 'Sita', uhid: 'MRN-00034' },
    ]
    const by = (p: (typeof people)[number]) => [p.first_name, p.uhid]
    expect(matching(people, 'rav', by)).toHaveLength(1)
    expect(matching(people, 'mrn-000', by)).toHaveLength(2)
    expect(matching(people, '  ', by)).toEqual([])
  })
})
