/** The records the shared search fields read: a registered patient's row and a drug's. */

/** What a patient search row needs: the reception search, the duplicate look-up and the picker. */
export interface PatientSummary {
  id: string
  first_name: string | null
  last_name: string | null
  mrn: string | null
  age?: number | null
  gender?: string | null
  phone?: string | null
}

/** A drug of the catalogue as the drug searches answer it. */
export interface DrugRecord {
  id: string
  name: string
  generic_name: string
  /** The schedule class (OTC, H, H1, X, GENERAL) as the catalogue holds it. */
  schedule: string
  is_active: boolean
  form?: string | null
  stock?: number
  standard_doses?: Array<{ strength?: string }>
}
