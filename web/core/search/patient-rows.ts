/** How patients read in search results and the picker. */
import type { PatientSummary } from './types'

export function fullName(patient: Pick<PatientSummary, 'first_name' | 'last_name'>): string {
  return `${patient.first_name ?? ''} ${patient.last_name ?? ''}`.trim()
}

/** "34y • F"; an unknown age reads "?", an unknown gender "-". */
export function ageGenderText(patient: Pick<PatientSummary, 'age' | 'gender'>): string {
  const age = typeof patient.age === 'number' ? String(patient.age) : '?'
  const gender = patient.gender ? patient.gender.charAt(0) : '-'
  return `${age}y • ${gender}`
}

/** The picker's second line. */
export function pickerDetailText(patient: Pick<PatientSummary, 'mrn' | 'phone'>): string {
  return `MRN: ${patient.mrn ?? ''} | Phone: ${patient.phone || 'N/A'}`
}
