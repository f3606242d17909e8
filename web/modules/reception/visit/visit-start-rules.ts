/** The visit-start dialog's rules, without Vue. */
import type { Doctor, VisitCreateBody } from '../types'

export const MSG_NO_DEPARTMENT = 'Please select a department.'
export const MSG_VISIT_FAILED = 'Failed to create visit.'
export const MSG_VISIT_NETWORK = 'Network error.'
export const MSG_VISIT_UNREADABLE =
  "The server's answer could not be read. The visit may have been created: check the patient's visits before trying again."
/** How long the success message stays before the dialog closes itself. */
export const SUCCESS_CLOSE_MS = 1800

/** The doctor is left out of the body when none is chosen. */
export function visitBody(
  patientId: string,
  departmentId: string,
  doctorId: string,
): VisitCreateBody {
  const body: VisitCreateBody = { patientId, departmentId }
  if (doctorId) body.doctorId = doctorId
  return body
}

export function visitSuccessText(tokenNumber: unknown): string {
  return `Token #${String(tokenNumber)} created successfully.`
}

/** "Consultation Fee: ₹…" for the chosen doctor; a doctor without a fee shows 0. */
export function consultationFeeText(doctor: Doctor | undefined): string | null {
  if (!doctor) return null
  const fee = doctor.opd_fee
  return `Consultation Fee: ₹${fee === null || fee === undefined || fee === '' ? 0 : fee}`
}

export function doctorLabel(doctor: Doctor): string {
  return `Dr. ${doctor.name}`
}
