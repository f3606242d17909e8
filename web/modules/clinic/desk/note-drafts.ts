import { keepDraft, readDraft, removeDraft } from '@/core/auth/drafts'
import type { SoapNote } from '../types'
import { SOAP_FIELDS } from './soap'

// A doctor's unsaved typing is kept per visit, so it survives switching patients, closing the
// desk, restarting the application and a session that expired. It is the doctor's own (core's
// drafts: offered to the same user only, removed at sign-out, dropped after seven days); a
// successful save removes it.

const key = (visitId: string) => `soap:${visitId}`

export function saveDraft(visitId: string, note: SoapNote): void {
  keepDraft(key(visitId), note)
}

export function loadDraft(visitId: string): SoapNote | null {
  const note = readDraft(key(visitId)) as Record<string, unknown> | null
  if (!note || typeof note !== 'object') return null
  if (!SOAP_FIELDS.every((f) => typeof note[f] === 'string')) return null
  return note as unknown as SoapNote
}

export function clearDraft(visitId: string): void {
  removeDraft(key(visitId))
}
