// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { ageGenderText, pickerDetailText } from './patient-rows'

describe('patient rows', () => {
  it.each([
    [{ age: 34, gender: 'Male' }, '34y • M'],
    [{ age: null, gender: 'Female' }, '?y • F'],
    [{ age: 0, gender: '' }, '0y • -'],
    [{}, '?y • -'],
  ])('%o reads %s', (patient, text) => {
    expect(ageGenderText(patient)).toBe(text)
  })

  it('shows N/A for a missing phone in the picker', () => {
    expect(pickerDetailText({ mrn: 'MRN-1', phone: null })).toBe('MRN: MRN-1 | Phone: N/A')
  })
})
