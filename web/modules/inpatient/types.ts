/** In-patient records as the Hospital server sends them (snake_case, as sent). */

export type BedStatus = 'AVAILABLE' | 'OCCUPIED' | 'CLEANING' | 'MAINTENANCE' | 'RESERVED' | string

export interface MapBed {
  id: string
  bed_number: string
  bed_type?: string
  status: BedStatus
}

export interface MapWard {
  id: string
  name: string
  ward_type?: string
  beds: MapBed[]
}

export interface BedMap {
  wards: MapWard[]
}

export interface Admission {
  id: string
  admission_number: string
  patient_id: string
  first_name?: string | null
  last_name?: string | null
  uhid?: string | null
  mrn?: string | null
  gender?: string | null
  dob?: string | null
  date_of_birth?: string | null
  phone?: string | null
  ward_name?: string | null
  bed_number?: string | null
  doc_first?: string | null
  doctor_name?: string | null
  los_days?: number | null
  status?: string
  admitted_at?: string
  discharged_at?: string | null
  admission_type?: string | null
  chief_complaint?: string | null
  provisional_diagnosis?: string | null
  referral_type?: string | null
  referred_by_doctor_name?: string | null
  referral_from?: string | null
  guardian_name?: string | null
  guardian_relation?: string | null
  guardian_phone?: string | null
  mlc_case?: boolean
  mlc_reference?: string | null
  is_mediclaim?: boolean
  is_corporate?: boolean
}

export interface AdmissionRequest {
  patient_id: string
  opd_visit_id: string
  ward_id: string
  bed_id: string
  attending_doctor_id: string
  admission_type: 'ELECTIVE' | 'EMERGENCY' | 'DAYCARE'
  chief_complaint: string
  provisional_diagnosis: string
  mlc_case: boolean
  mlc_reference: string
  referral_type: string
  referred_by_doctor_name: string
  referral_doctor_id: string
  referral_from: string
  guardian_name: string
  guardian_relation: string
  guardian_phone: string
  diet_preference: 'VEG' | 'NON_VEG' | 'OTHER' | null
  bed_preference: string
  is_mediclaim: boolean
  is_corporate: boolean
  is_reimbursement: boolean
  swasthya_sathi_claimed: boolean
}

export interface Admitted {
  id: string
  admission_number: string
}

export interface WardOption {
  id: string
  name: string
  ward_type?: string
}

export interface BedOption {
  id: string
  bed_number: string
  bed_type?: string
  daily_rent?: number | string | null
}

export interface DoctorOption {
  id: string
  name: string
}

export interface PatientOption {
  id: string
  first_name?: string | null
  last_name?: string | null
  mrn?: string | null
  phone?: string | null
  gender?: string | null
  emergency_contact_name?: string | null
  emergency_contact_relation?: string | null
  emergency_contact_phone?: string | null
}

export interface BedTransfer {
  id: string
  transferred_at?: string | null
  from_ward_name?: string
  from_bed_number?: string
  to_ward_name?: string
  to_bed_number?: string
  reason?: string | null
  is_mediclaim?: boolean
  is_corporate?: boolean
  transferred_by_name?: string
}

export interface TransferRequest {
  new_ward_id: string
  new_bed_id: string
  reason: string
  is_mediclaim: boolean
  is_corporate: boolean
}

export interface RoundNote {
  id: string
  note_type: string
  subjective?: string
  objective?: string
  assessment?: string
  plan?: string
  consultant_fee?: number | string
  author_first_name?: string
  author_last_name?: string
  created_at: string
}

export interface NurseNote {
  id: string
  shift: string
  note: string
  author_first_name?: string
  author_last_name?: string
  created_at: string
}

export interface VitalsEntry {
  id: string
  temperature?: string
  pulse?: string
  spo2?: string
  systolic_bp?: string
  diastolic_bp?: string
  respiratory_rate?: string
  blood_glucose?: string
  gcs_score?: string
  notes?: string
  author_first_name?: string
  author_last_name?: string
  recorded_at: string
}

export interface BedsideOrder {
  id: string
  order_type: string
  priority: string
  item_id?: string | null
  item_name?: string | null
  description?: string
  scheduled_at?: string | null
  status: string
  order_first?: string
  order_last?: string
  created_at: string
  completed_at?: string | null
}

export interface LabOrderLine {
  order_id: string
  created_at: string
  panel_name: string
  sample_status: string
  status: string
  sample_id?: string | null
}

export interface LabTestOption {
  id: string
  test_name: string
}

export interface RoundNoteForm {
  note_type: string
  subjective: string
  objective: string
  assessment: string
  plan: string
  consultant_fee: number
}

export interface NurseNoteForm {
  shift: string
  note: string
}

export interface VitalsForm {
  temperature: string
  pulse: string
  spo2: string
  systolic_bp: string
  diastolic_bp: string
  respiratory_rate: string
  blood_glucose: string
  gcs_score: string
  notes: string
}

export interface OrderForm {
  order_type: string
  priority: string
  item_id: string
  item_name: string
  description: string
  /** Local date and time as typed (`YYYY-MM-DDTHH:mm`), empty when none. */
  scheduled: string
}

export interface RegisterFilters {
  from: string
  to: string
  status: 'ALL' | 'ACTIVE' | 'DISCHARGED'
}
