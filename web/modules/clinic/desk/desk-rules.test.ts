import { beforeEach, describe, expect, it } from 'vitest'
import { freshPage, storeSession } from '@/core/testing/setup'
import { clearDraft, loadDraft, saveDraft } from './note-drafts'
import { referralNoteLines } from './referral-note'
import { emptySoap, htmlToText } from './soap'

describe('referral note', () => {
  const row = { first_name: 'Asha', last_name: 'Kale', mrn: 'MRN-7' }

  it('writes nine lines with the diagnosis as text and the doctor', () => {
    expect(
      referralNoteLines(row, '<p>Otitis <b>media</b></p><p>Left ear</p>', 'Rahul Mehta'),
    ).toEqual([
      'REFERRAL NOTE',
      '',
      'Patient: Asha Kale',
      'MRN: MRN-7',
      'Diagnosis: Otitis media; Left ear',
      '',
      'Please evaluate and manage.',
      '',
      'Verified By: Dr. Rahul Mehta',
    ])
  })

  it('leaves the diagnosis and the doctor empty when unknown', () => {
    const lines = referralNoteLines(row, '', undefined)
    expect(lines[4]).toBe('Diagnosis: ')
    expect(lines[8]).toBe('Verified By: Dr. ')
  })

  it('never runs what a note holds', () => {
    expect(
      htmlToText('<img src=x onerror="window.hacked=1">A<script>window.hacked=1</script>'),
    ).toBe('Awindow.hacked=1')
    expect((window as { hacked?: number }).hacked).toBeUndefined()
  })
})

describe('note drafts', () => {
  beforeEach(() => {
    freshPage()
    storeSession('tok', null, { username: 'doctor@x.test', facilityId: 'fac-1' })
  })

  it('keeps a draft per visit until cleared', () => {
    saveDraft('v1', { ...emptySoap(), plan: '<p>Rest</p>' })
    expect(loadDraft('v1')?.plan).toBe('<p>Rest</p>')
    expect(loadDraft('v2')).toBeNull()
    clearDraft('v1')
    expect(loadDraft('v1')).toBeNull()
  })

  it.each([
    'not json',
    '{}',
    JSON.stringify({ owner: 'fac-1/doctor@x.test', savedAt: Date.now(), value: { plan: 5 } }),
  ])('ignores an unreadable draft %s', (text) => {
    localStorage.setItem('velkor-draft:soap:v1', text)
    expect(loadDraft('v1')).toBeNull()
  })
})
