// Records of the laboratory as the Hospital server sends them (snake_case) and the bodies the
// screens send (camelCase), named exactly as they travel.

export const DEPARTMENTS = [
  { value: 'Biochemistry', label: 'Biochemistry' },
  { value: 'HAEMATOLOGY', label: 'Haematology' },
  { value: 'MICROBIOLOGY', label: 'Microbiology' },
  { value: 'Serology', label: 'Serology' },
  { value: 'Pathology', label: 'Pathology' },
] as const

export const SAMPLE_TYPES = [
  { value: 'Serum', label: 'Serum' },
  { value: 'Plasma', label: 'Plasma' },
  { value: 'BLOOD', label: 'Whole Blood' },
  { value: 'Urine', label: 'Urine' },
] as const

export const PAYER_TYPES = ['GENERAL', 'CORPORATE', 'INSURANCE', 'GOVT_SCHEME'] as const
export type PayerType = (typeof PAYER_TYPES)[number]

export interface CatalogTest {
  id: string
  test_code: string
  test_name: string
  department: string
  sample_type: string
  reference_range_min: number | null
  reference_range_max: number | null
  reference_range_text: string
  unit: string
  price: number | string
}

export interface TestForm {
  id: string
  testCode: string
  testName: string
  department: string
  sampleType: string
  refType: 'numeric' | 'text'
  referenceRangeMin: number | null
  referenceRangeMax: number | null
  referenceRangeText: string
  unit: string
  price: number
}

export interface PayerPrice {
  payer_type: string
  price: number | string
}

export interface PendingTest {
  test_id?: string
  test_name: string
  sample_type: string
}

export interface PendingOrder {
  order_id: string
  first_name: string
  last_name: string
  mrn: string
  priority?: string
  created_at: string
  diagnosis?: string
  clinical_notes?: string
  tests: PendingTest[]
}

export interface Accessioned {
  barcode: string
  sampleId?: string
}

export interface SampleTest {
  test_id: string
  test_name: string
  status: string
  reference_range_text: string
  reference_range_min: number | null
  reference_range_max: number | null
  unit: string
  result_numeric?: number | null
  result_value?: string
  abnormal_flag?: string
}

export interface LabSample {
  sample_id: string
  barcode: string
  first_name: string
  last_name: string
  mrn?: string
  sample_type: string
  sample_status?: string
  collected_at: string
  diagnosis?: string
  tests: SampleTest[]
}

export interface ResultBody {
  resultNumeric?: number
  resultValue?: string
}

export interface LabFigures {
  pending_accession: number
  samples_today: number
  in_process: number
  awaiting_signoff: number
}

export interface QcRunBody {
  testId: string
  controlLevel: 'L1' | 'L2' | 'L3'
  expectedValue: string
  actualValue: string
  status: 'PASS' | 'FAIL'
  notes: string
}

export interface QcRun {
  id: string
  created_at: string
  test_name: string
  control_level: string
  expected_value: string
  actual_value: string
  status: string
  run_by_name: string
}

/** What a sample's tube label shows. */
export interface LabelData {
  barcode: string
  patientName: string
  mrn: string
  sampleType: string
  collectedAt: string
}
