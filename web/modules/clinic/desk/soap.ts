import type { SoapNote, StoredNote } from '../types'

export const SOAP_FIELDS = [
  'chiefComplaint',
  'subjective',
  'objective',
  'assessment',
  'plan',
] as const
export type SoapField = (typeof SOAP_FIELDS)[number]

export function emptySoap(): SoapNote {
  return { chiefComplaint: '', subjective: '', objective: '', assessment: '', plan: '' }
}

/** The editable note from the stored one (an absent field is empty). */
export function soapFromStored(note: StoredNote): SoapNote {
  return {
    chiefComplaint: note.chief_complaint ?? '',
    subjective: note.subjective ?? '',
    objective: note.objective ?? '',
    assessment: note.assessment ?? '',
    plan: note.plan ?? '',
  }
}

/**
 * An editor's HTML with the spaces that were typed. The editor writes every typed space as the
 * entity `&nbsp;` (a non-breaking space typed as such stays the character U+00A0, never the
 * entity), so the entity always stands for an ordinary space: the note is stored as typed.
 */
export function typedHtml(html: string): string {
  return html.replace(/&nbsp;/g, ' ')
}

export function sameSoap(a: SoapNote, b: SoapNote): boolean {
  return SOAP_FIELDS.every((field) => a[field] === b[field])
}

/** The text of an HTML fragment, for places that show the note as plain text. */
export function htmlToText(html: string): string {
  if (!html) return ''
  // DOMParser builds an inert document: no script runs and nothing loads.
  const doc = new DOMParser().parseFromString(html, 'text/html')
  doc.querySelectorAll('p, br, li, div').forEach((el) => el.append('\n'))
  return (doc.body.textContent ?? '').replace(/\n{2,}/g, '\n').trim()
}
