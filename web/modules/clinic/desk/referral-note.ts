import type { QueueRow } from '../types'
import { htmlToText } from './soap'

/** The referral letter's lines for the opened row, its assessment and the signed-in doctor. */
export function referralNoteLines(
  row: Pick<QueueRow, 'first_name' | 'last_name' | 'mrn'>,
  assessmentHtml: string,
  doctorFullName: string | undefined,
): string[] {
  return [
    'REFERRAL NOTE',
    '',
    `Patient: ${row.first_name ?? ''} ${row.last_name ?? ''}`,
    `MRN: ${row.mrn ?? ''}`,
    `Diagnosis: ${htmlToText(assessmentHtml).replace(/\n/g, '; ')}`,
    '',
    'Please evaluate and manage.',
    '',
    `Verified By: Dr. ${doctorFullName ?? ''}`,
  ]
}
