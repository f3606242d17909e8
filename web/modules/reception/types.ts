/** Records the reception module reads from and sends to the Hospital server. */

export type Gender = 'Male' | 'Female' | 'Other'

export const GENDERS: readonly Gender[] = ['Male', 'Female', 'Other']

export const BLOOD_GROUPS = ['A+', 'A-', 'B+', 'B-', 'O+', 'O-', 'AB+', 'AB-'] as const

/** A registered patient as the server returns it; every text field may be null. */
export interface Patient {
  id: string
  mrn: string | null
  age?: number | null
  first_name: string | null
  last_name: string | null
  gender: string | null
  dob?: string | null
  phone?: string | null
  email?: string | null
  address?: string | null
  blood_group?: string | null
  abha_id?: string | null
  aadhar_last4?: string | null
  emergency_contact_name?: string | null
  emergency_contact_phone?: string | null
  emergency_contact_relation?: string | null
  occupation?: string | null
  nationality?: string | null
  preferred_language?: string | null
  insurance_provider?: string | null
  insurance_policy_number?: string | null
  referral_source?: string | null
  referral_doctor?: string | null
  referral_notes?: string | null
  sms_consent?: boolean | null
  email_consent?: boolean | null
  past_medical_history?: string | null
  photo_url?: string | null
  swasthya_sathi_card?: string | null
  /** The date of birth was worked out from an age given at registration. */
  dob_estimated?: boolean | null
}

export type { PatientSummary } from '@/core/search/types'

export type FormSection = 'core' | 'contact' | 'identity' | 'insurance' | 'marketing' | 'additional'

export interface FieldConfigEntry {
  field_key: string
  section: FormSection
  is_visible: boolean
  is_required: boolean
  display_order: number
}

/** The registration request: these 26 fields (and an age instead of an unknown date of birth), empty text sent as null. */
export interface RegistrationBody {
  first_name: string | null
  last_name: string | null
  gender: string | null
  dob: string | null
  phone: string | null
  email: string | null
  address: string | null
  blood_group: string | null
  abha_id: string | null
  aadhar_last4: string | null
  emergency_contact_name: string | null
  emergency_contact_phone: string | null
  emergency_contact_relation: string | null
  occupation: string | null
  nationality: string | null
  preferred_language: string | null
  insurance_provider: string | null
  insurance_policy_number: string | null
  referral_source: string | null
  referral_doctor: string | null
  referral_notes: string | null
  sms_consent: boolean
  email_consent: boolean
  past_medical_history: string | null
  photo_url: string | null
  swasthya_sathi_card: string | null
  /**
   * Whole years, when the date of birth is not known (sent with `dob` null): the server stores
   * the date that many years before its today, marked `dob_estimated`.
   */
  age_years?: number | null
}

export type TimelineEventType =
  'OPD_VISIT' | 'IPD_ADMISSION' | 'PRESCRIPTION' | 'LAB_ORDER' | 'OPD_INVOICE' | 'IPD_INVOICE'

export interface TimelineEvent {
  id: string
  type: TimelineEventType | string
  event_date: string | null
  ref_id: string | null
  summary: string | null
  status: string | null
}

export interface Department {
  id: string
  name: string
  is_active?: boolean
}

export interface Doctor {
  id: string
  name: string
  opd_fee?: number | string | null
}

export interface VisitCreateBody {
  patientId: string
  departmentId: string
  doctorId?: string
}

export type VisitStatus = 'WAITING' | 'IN_PROGRESS' | 'COMPLETED' | 'CANCELLED'
