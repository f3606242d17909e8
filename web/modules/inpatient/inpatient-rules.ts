import { parseMoney } from '@/core/format/format'
import { toLocalDateString } from '@/core/format/dates'
import type { Role } from '@/core/auth/types'
import type { Admission, AdmissionRequest, BedMap, MapBed, MapWard, RegisterFilters } from './types'

// The in-patient screens' rules, kept apart from the screens so each is tested alone.

export interface BedCounts {
  total: number
  occupied: number
  available: number
  cleaning: number
}

/** Theatre (OT) wards hold operating tables for the theatre schedule, not in-patient beds. */
export const isInpatientWard = (ward: { ward_type?: string | null }) => ward.ward_type !== 'OT'

/**
 * Every bed of every in-patient ward counts in the total; MAINTENANCE and RESERVED only there.
 * Operating tables never count, even from a server that lists them.
 */
export function bedCounts(map: BedMap | null | undefined): BedCounts {
  const counts: BedCounts = { total: 0, occupied: 0, available: 0, cleaning: 0 }
  for (const ward of (map?.wards ?? []).filter(isInpatientWard)) {
    for (const bed of ward.beds ?? []) {
      counts.total++
      if (bed.status === 'OCCUPIED') counts.occupied++
      else if (bed.status === 'AVAILABLE') counts.available++
      else if (bed.status === 'CLEANING') counts.cleaning++
    }
  }
  return counts
}

/** Occupied share in whole per cent, halves rounded up; 0 without beds. */
export function occupancyPercent(occupied: number, total: number): number {
  if (total <= 0) return 0
  return Math.floor((occupied * 100) / total + 0.5)
}

/**
 * Whole years since `dob`: the UTC calendar year of the time elapsed since it, counted from 1970.
 * Null when there is no readable date.
 */
export function ageFromDob(
  dob: string | null | undefined,
  now: number = Date.now(),
): number | null {
  if (!dob) return null
  const born = new Date(dob).getTime()
  if (Number.isNaN(born)) return null
  return Math.abs(new Date(now - born).getUTCFullYear() - 1970)
}

/** The stay's day: an absent or zero length of stay is day 1. */
export function stayDay(losDays: number | null | undefined): number {
  return typeof losDays === 'number' && losDays > 0 ? losDays : 1
}

/** The admitted-patients filter: names, MRN or ward containing the trimmed text, any case. */
export function filterAdmissions(rows: Admission[], text: string): Admission[] {
  const query = text.trim().toLowerCase()
  if (!query) return rows
  return rows.filter((row) =>
    [row.first_name, row.last_name, row.uhid ?? row.mrn, row.ward_name].some((value) =>
      (value ?? '').toLowerCase().includes(query),
    ),
  )
}

/** The beds a patient may be moved into or admitted to. */
export function freeBeds(ward: MapWard | null | undefined): MapBed[] {
  return (ward?.beds ?? []).filter((bed) => bed.status === 'AVAILABLE')
}

/** What stops a bed transfer from being sent, or null. */
export function transferProblem(wardId: string, bedId: string): string | null {
  return wardId && bedId ? null : 'Please select a destination ward and bed.'
}

export function canTransfer(role: Role | null, status: string | undefined): boolean {
  return status === 'ACTIVE' && (role === 'ADMIN' || role === 'DOCTOR' || role === 'NURSE')
}

export function canDischarge(role: Role | null, status: string | undefined): boolean {
  return status === 'ACTIVE' && (role === 'ADMIN' || role === 'DOCTOR')
}

export type RoundEntry = 'rounds' | 'nursing' | 'vitals' | 'orders'

/**
 * Who writes each ward-round record, as the server allows it: round notes and bedside orders
 * are a doctor's (or an administrator's); nurse notes and vitals any clinician's. Other roles
 * read the records only.
 */
export function canWriteRoundEntry(role: Role | null, entry: RoundEntry): boolean {
  const doctor = role === 'ADMIN' || role === 'DOCTOR'
  if (entry === 'rounds' || entry === 'orders') return doctor
  return doctor || role === 'NURSE'
}

/** Ordered care is carried out and marked complete by any clinician. */
export function canCompleteOrder(role: Role | null): boolean {
  return role === 'ADMIN' || role === 'DOCTOR' || role === 'NURSE'
}

export function genderShort(gender: string | null | undefined): string {
  if (gender === 'MALE') return 'M'
  if (gender === 'FEMALE') return 'F'
  return gender ?? ''
}

export function bedLabel(bed: { bed_number: string; bed_type?: string; daily_rent?: unknown }) {
  return `${bed.bed_number} (${bed.bed_type ?? ''}) - ₹${parseMoney(bed.daily_rent).toFixed(2)}/day`
}

/** "{systolic}/{diastolic}" with an empty side shown as a dash. */
export function bloodPressure(systolic?: string | null, diastolic?: string | null): string {
  return `${systolic || '—'}/${diastolic || '—'}`
}

/** A local date and time as typed (YYYY-MM-DDTHH:mm) as an instant in UTC; none when empty. */
export function localToUtc(local: string): string | undefined {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/.exec(local.trim())
  if (!match) return undefined
  const [y, mo, d, h, mi] = match.slice(1).map(Number) as [number, number, number, number, number]
  return new Date(y, mo - 1, d, h, mi).toISOString()
}

/** The register opens on this month so far, as local calendar dates. */
export function registerDefaults(now: Date = new Date()): RegisterFilters {
  return {
    from: toLocalDateString(new Date(now.getFullYear(), now.getMonth(), 1)),
    to: toLocalDateString(now),
    status: 'ALL',
  }
}

/**
 * The body sent for an admission: a registered referral doctor only with an external-doctor
 * referral (notes with every other kind), and an MLC reference only while MLC is on.
 */
export function admissionBody(form: AdmissionRequest): Partial<AdmissionRequest> {
  const body: Partial<AdmissionRequest> = { ...form }
  if (form.referral_type === 'EXTERNAL_DOCTOR') {
    delete body.referred_by_doctor_name
    if (!form.referral_doctor_id) delete body.referral_doctor_id
  } else {
    delete body.referral_doctor_id
  }
  if (!form.mlc_case) delete body.mlc_reference
  if (!form.opd_visit_id) delete body.opd_visit_id
  return body
}

export function emptyAdmission(): AdmissionRequest {
  return {
    patient_id: '',
    opd_visit_id: '',
    ward_id: '',
    bed_id: '',
    attending_doctor_id: '',
    admission_type: 'ELECTIVE',
    chief_complaint: '',
    provisional_diagnosis: '',
    mlc_case: false,
    mlc_reference: '',
    referral_type: '',
    referred_by_doctor_name: '',
    referral_doctor_id: '',
    referral_from: '',
    guardian_name: '',
    guardian_relation: '',
    guardian_phone: '',
    diet_preference: null,
    bed_preference: '',
    is_mediclaim: false,
    is_corporate: false,
    is_reimbursement: false,
    swasthya_sathi_claimed: false,
  }
}
