import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { freshPage, storeSession } from '@/core/testing/setup'
import { DRAFT_MAX_AGE_MS, discardOwnDrafts, keepDraft, pruneDrafts, readDraft } from './drafts'
import { useAuthStore } from './store'

const doctor = { id: 'u-1', username: 'doctor@x.test', role: 'DOCTOR', facilityId: 'fac-1' }
const nurse = { id: 'u-2', username: 'nurse@x.test', role: 'NURSE', facilityId: 'fac-1' }

/** The page after someone signed in (a new page load reads the stored session). */
function signedIn(user: unknown) {
  freshPageKeepingStorage()
  storeSession('tok', 'ref', user)
}
function freshPageKeepingStorage() {
  const kept = { ...localStorage }
  freshPage()
  for (const [key, value] of Object.entries(kept)) localStorage.setItem(key, String(value))
}

beforeEach(() => {
  freshPage()
  vi.useFakeTimers()
  vi.setSystemTime(new Date('2030-03-01T10:00:00Z'))
})
afterEach(() => vi.useRealTimers())

describe('drafts on a shared workstation', () => {
  it('survive an expired session for the same user only', () => {
    signedIn(doctor)
    keepDraft('soap:v1', { plan: 'Rest' })
    // The session lapses: the session is cleared, the draft stays.
    useAuthStore().clearLocal()
    expect(readDraft('soap:v1')).toBeNull()

    signedIn(nurse)
    expect(readDraft('soap:v1')).toBeNull()
    signedIn(doctor)
    expect(readDraft('soap:v1')).toEqual({ plan: 'Rest' })
  })

  it("go with a deliberate sign-out, leaving other users' drafts", () => {
    signedIn(nurse)
    keepDraft('soap:v2', { plan: 'Nurse draft' })
    signedIn(doctor)
    keepDraft('soap:v1', { plan: 'Rest' })
    discardOwnDrafts()
    expect(readDraft('soap:v1')).toBeNull()
    signedIn(nurse)
    expect(readDraft('soap:v2')).toEqual({ plan: 'Nurse draft' })
  })

  it('are dropped after seven days, and nothing is kept without a user', () => {
    signedIn(doctor)
    keepDraft('soap:old', 'old')
    vi.advanceTimersByTime(DRAFT_MAX_AGE_MS - 60_000)
    keepDraft('soap:new', 'new')
    expect(readDraft('soap:old')).toBe('old')
    vi.advanceTimersByTime(120_000)
    pruneDrafts()
    expect(localStorage.getItem('velkor-draft:soap:old')).toBeNull()
    expect(readDraft('soap:new')).toBe('new')

    signedIn('not json')
    keepDraft('soap:anon', 'x')
    expect(localStorage.getItem('velkor-draft:soap:anon')).toBeNull()
  })
})
