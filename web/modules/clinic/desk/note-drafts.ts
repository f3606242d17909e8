import type { SoapNote } from '../types'
import { SOAP_FIELDS } from './soap'

// A doctor's unsaved typing is kept in local storage per visit, so it survives switching
// patients, closing the desk and restarting the application. A successful save removes it.

const PREFIX = 'velkor-soap-draft:'

export function saveDraft(visitId: string, note: SoapNote): void {
  try {
    localStorage.setItem(PREFIX + visitId, JSON.stringify({ note, savedAt: Date.now() }))
  } catch (error) {
    console.warn('[Velkor] Could not keep the note draft', error)
  }
}

export function loadDraft(visitId: string): SoapNote | null {
  try {
    const stored = JSON.parse(localStorage.getItem(PREFIX + visitId) ?? 'null') as {
      note?: Record<string, unknown>
    } | null
    const note = stored?.note
    if (!note || !SOAP_FIELDS.every((f) => typeof note[f] === 'string')) return null
    return note as unknown as SoapNote
  } catch {
    return null
  }
}

export function clearDraft(visitId: string): void {
  localStorage.removeItem(PREFIX + visitId)
}
