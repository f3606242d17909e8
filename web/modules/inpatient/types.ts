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

// --- theatre schedule

export type ScheduleStatus = 'SCHEDULED' | 'IN_PROGRESS' | 'COMPLETED' | 'CANCELLED'

export type OtGrade = 'MINOR' | 'MAJOR' | 'SUPER_MAJOR'

export type TeamRole = 'ASSISTANT' | 'SCRUB_NURSE' | 'CIRCULATING_NURSE' | 'TECHNICIAN'

export type PatientSide = 'ipd' | 'daycare'

export interface PreOpChecklist {
  consent_signed: boolean
  fasting_confirmed: boolean
  site_marked: boolean
  blood_arranged: boolean
}

export interface TeamRow {
  id?: string
  role: TeamRole
  staff_user_id: string
  name?: string
}

export interface OtSchedule {
  id: string
  ward_id: string
  ward_name?: string
  admission_id?: string | null
  opd_visit_id?: string | null
  scheduled_at: string
  estimated_duration_mins: number
  status: ScheduleStatus | string
  procedure_name: string
  procedure_code?: string
  ot_type?: string
  ot_grade?: OtGrade | string | null
  anaesthesia_type?: string
  surgeon_first?: string
  surgeon_last?: string
  patient_first?: string
  patient_last?: string
  uhid?: string
  pre_op_checklist?: PreOpChecklist | null
  post_op_notes?: string | null
  started_at?: string | null
  started_by_name?: string | null
  cancellation_reason?: string | null
  cancelled_at?: string | null
  team?: TeamRow[]
}

export interface ScheduleRequest {
  admission_id?: string
  opd_visit_id?: string
  ward_id: string
  surgeon_id: string
  anaesthetist_id: string
  procedure_name: string
  procedure_code: string
  ot_type: 'ELECTIVE' | 'EMERGENCY'
  ot_grade: OtGrade
  anaesthesia_type: 'GENERAL' | 'LOCAL' | 'SPINAL'
  scheduled_at: string
  estimated_duration_mins: number
  team: TeamRow[]
}

export interface OtWard {
  id: string
  name: string
}

export interface StaffOption {
  id: string
  name: string
  role: string
}

export interface DaycareVisit {
  visit_id: string
  first_name?: string | null
  last_name?: string | null
  mrn?: string | null
}

// --- discharge

export type DischargeCondition = 'STABLE' | 'IMPROVED' | 'UNCHANGED' | 'DETERIORATED'

export type DischargeType = 'REGULAR' | 'LAMA' | 'DAMA' | 'DEATH' | 'REFERRED'

export type PaymentMode = 'CASH' | 'CARD' | 'UPI'

export interface DischargeMedication {
  name: string
  dose: string
  frequency: string
  duration: string
}

export interface SummaryForm {
  final_diagnosis: string
  procedures_performed: string
  hospital_course: string
  discharge_condition: DischargeCondition
  follow_up_date: string
  discharge_instructions: string
  diet_advice: string
  activity_advice: string
  medications: DischargeMedication[]
}

/** The stored summary as the server sends it; `id` is absent until one was saved. */
export interface StoredSummary {
  id?: string
  status?: string
  pdf_path?: string | null
  final_diagnosis?: string | null
  procedures_performed?: string | null
  hospital_course?: string | null
  discharge_condition?: string | null
  follow_up_date?: string | null
  discharge_instructions?: string | null
  diet_advice?: string | null
  activity_advice?: string | null
  medications_at_discharge?: Partial<DischargeMedication>[] | null
}

/** The account figures the workflow reads. */
export interface DischargeAccount {
  status?: string
  total_charges?: unknown
  total_advance?: unknown
  net_payable?: unknown
  /** What has been received against the bill, and what is still owed after it. */
  amount_paid?: unknown
  due_balance?: unknown
}

// --- quality indicators (NABH)

/** One calendar month of figures; `null` where the month had nothing to compute from. */
export interface MonthIndicators {
  month: string // YYYY-MM
  from: string
  to: string
  days: number
  admissions: number
  discharges: number
  deaths: number
  readmissions: number
  occupied_bed_days: number
  alos_days: number | null
  bed_occupancy_pct: number | null
  readmission_pct: number | null
  mortality_pct: number | null
  assessed_admissions: number
  assessment_median_minutes: number | null
  theatre_cases: number
  consent_pct: number | null
  checklist_pct: number | null
}

export interface NabhIndicators {
  today: string
  in_patient_beds: number
  /** Six months, oldest first; the last is the current month to today. */
  months: MonthIndicators[]
}
