import { describe, expect, it } from 'vitest'
import {
  alertKey,
  alertsFor,
  allergySummary,
  canReadAllergies,
  canRecordAllergies,
  overrideFor,
  safetyGate,
} from './safety-rules'
import type { AllergyRecord, SafetyAlert } from './types'

const contraindicated: SafetyAlert = {
  severity: 'CONTRAINDICATED',
  kind: 'ALLERGY',
  drugIds: ['mox'],
  message: 'Recorded allergy to Penicillins',
}
const major: SafetyAlert = {
  severity: 'MAJOR',
  kind: 'INTERACTION',
  drugIds: ['warf', 'asp'],
  message: 'Bleeding risk',
}
const minor: SafetyAlert = { severity: 'MINOR', kind: 'DUPLICATE', drugIds: ['asp'], message: 'x' }

describe('safety gate', () => {
  it.each([
    ['nothing to say', [], [], '', true],
    ['a minor alert is a note', [minor], [], '', true],
    ['a major alert waits for its acknowledgement', [major], [], '', false],
    ['an acknowledged major alert passes', [major], [alertKey(major)], '', true],
    ['a contraindication blocks without a reason', [contraindicated], [], '  ', false],
    ['a contraindication passes with a reason', [contraindicated], [], 'Tested', true],
    ['a reason does not acknowledge a major alert', [contraindicated, major], [], 'Tested', false],
  ] as const)('%s', (_, alerts, acknowledged, reason, clear) => {
    expect(safetyGate(alerts, new Set(acknowledged), reason).clear).toBe(clear)
  })

  it('sends an override only for a contraindication with a reason', () => {
    expect(overrideFor([major], 'Because')).toBeUndefined()
    expect(overrideFor([contraindicated], ' ')).toBeUndefined()
    expect(overrideFor([contraindicated], ' Tested before ')).toEqual({ reason: 'Tested before' })
  })

  it('lists a line’s alerts most severe first', () => {
    expect(alertsFor([minor, major, contraindicated], 'asp')).toEqual([major, minor])
    expect(alertsFor([minor], undefined)).toEqual([])
  })
})

describe('allergy summary', () => {
  const record = (status: AllergyRecord['status'], allergies: AllergyRecord['allergies'] = []) => ({
    allergies,
    status,
    statedBy: null,
    statedAt: null,
  })
  it('tells not asked, none known and recorded apart', () => {
    expect(allergySummary(null)).toEqual({ text: 'Allergies not recorded', tone: 'warn' })
    expect(allergySummary(record('NOT_ASKED')).tone).toBe('warn')
    expect(allergySummary(record('NKDA'))).toEqual({
      text: 'No known drug allergies',
      tone: 'success',
    })
    const penicillin = {
      id: 'a',
      patient_id: 'p',
      allergen: 'Penicillins',
      allergen_type: 'CLASS' as const,
      drug_id: null,
      class_code: 'PENICILLINS',
      reaction: 'Anaphylaxis',
      severity: 'SEVERE' as const,
      recorded_by_name: 'Rahul Mehta',
      recorded_at: '2026-03-01T10:00:00Z',
    }
    expect(allergySummary(record('RECORDED', [penicillin]))).toEqual({
      text: 'Allergies: Penicillins (severe: Anaphylaxis)',
      tone: 'danger',
    })
  })
})

describe('who meets allergies', () => {
  it.each([
    ['DOCTOR', true, true],
    ['NURSE', true, true],
    ['PHARMACIST', true, false],
    ['ADMIN', true, false],
    ['RECEPTIONIST', false, false],
    [null, false, false],
  ] as const)('%s reads: %s, records: %s', (role, reads, records) => {
    expect(canReadAllergies(role)).toBe(reads)
    expect(canRecordAllergies(role)).toBe(records)
  })
})
