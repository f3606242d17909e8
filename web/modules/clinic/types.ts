/** The records the clinic reads from and sends to the Hospital server. */

export interface Department {
  id: string
  name: string
}

/** One live visit of a department's queue, in the server's queue order. */
export interface QueueRow {
  token_id: string
  visit_id: string
  token_number: number
  first_name: string
  last_name: string
  mrn: string
  /** "WAITING", "CALLED" or another status of the server's, shown as it comes. */
  token_status: string
  /** "WAITING" | "IN_PROGRESS" | "COMPLETED" | "CANCELLED" */
  visit_status: string
  is_priority: boolean
  patient_id?: string
  /** Further fields travel untouched (the printed prescription carries the whole row). */
  [field: string]: unknown
}

/** A stream message of the department's queue. */
export interface QueueEvent {
  action?: string
}

/** The five parts of a consultation note, each an HTML fragment of the editor. */
export interface SoapNote {
  chiefComplaint: string
  subjective: string
  objective: string
  assessment: string
  plan: string
}

/** The stored note as the server answers it. */
export interface StoredNote {
  patient_id?: string
  chief_complaint?: string
  subjective?: string
  objective?: string
  assessment?: string
  plan?: string
  version?: number
  created_at?: string
}

export interface NoteSaveBody extends SoapNote {
  visitId: string
  rxAiUsed: boolean
}

export interface Problem {
  id: string
  icd10_code: string
  description: string
}

export interface EarlierVisit {
  visit_date: string
  department_name?: string
  diagnosis?: string
  doctor_name?: string | null
}

export interface VitalsTrend {
  labels: string[]
  datasets: { label: string; data: (number | null)[] }[]
}

/** A row of the visit list, as the workspace's "Today's Queue" reads it. */
export interface TodayVisit {
  visit_id: string
  department_id: string
  department_name?: string
  token_number?: number | null
  first_name?: string
  last_name?: string
  mrn?: string
  visit_status: string
}

/** A drug of the pharmacy's formulary, as the drug search gives it. */
export interface FormularyDrug {
  id: string
  name: string
  generic_name?: string
  form?: string | null
  stock?: number
  standard_doses?: { strength?: string }[]
}

/** One line of the desk's prescription (suggested lines may carry further fields). */
export interface RxLine {
  drugName: string
  dosage: string
  frequency: string
  duration: string
  instructions: string
  [field: string]: unknown
}

/** A test of the laboratory's catalogue as the desk's cards read it. */
export interface CatalogTest {
  id: string
  /** The catalogue's own names; `name` and `category` are the same texts under the desk's names. */
  test_name?: string
  department?: string
  name?: string
  category?: string
}

export interface LabOrderBody {
  patientId: string
  visitId: string
  testIds: string[]
}

/** A patient held in daycare, as the daycare list gives it. */
export interface DaycareRow {
  visit_id: string
  patient_id?: string
  mrn: string
  first_name: string
  last_name: string
  bed_number: string | null
  procedure_name: string | null
  admitted_at: string
  expected_duration_hours: number | null
}

/** A visit offered for daycare admission (from the visit list). */
export interface VisitChoice {
  visit_id: string
  first_name?: string
  last_name?: string
  mrn?: string
  visit_status?: string
}

export interface DaycareAdmitBody {
  visitId: string
  bedNumber?: string
  procedureName?: string
  expectedDurationHours?: number
}

export interface DaycareVitalsBody {
  visitId: string
  vitals: { temp: string; bp: string; pulse: string }
  notes: string
}

/** One line of a bill, in rupees. */
export interface BillLine {
  description: string
  quantity: number | null
  unitPrice: number | null
}

export interface InvoiceBody {
  visitId: string
  items: BillLine[]
  discountAmount: number
  taxAmount: number
}
