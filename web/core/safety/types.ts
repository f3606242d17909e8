/** Patient safety at the point of care: allergies and the drug safety check's alerts. */

export type SafetyContext = 'PRESCRIBING' | 'WARD_ORDER' | 'DISPENSING'
export type AlertSeverity = 'CONTRAINDICATED' | 'MAJOR' | 'MINOR'
export type AlertKind = 'ALLERGY' | 'INTERACTION' | 'DUPLICATE'

export interface SafetyAlert {
  severity: AlertSeverity
  kind: AlertKind
  drugIds: string[]
  message: string
  table_version?: string
}

export type AllergenType = 'DRUG' | 'CLASS' | 'OTHER'
export type AllergySeverity = 'MILD' | 'MODERATE' | 'SEVERE'

export interface Allergy {
  id: string
  patient_id: string
  allergen: string
  allergen_type: AllergenType
  drug_id: string | null
  class_code: string | null
  reaction: string
  severity: AllergySeverity
  recorded_by_name: string
  recorded_at: string
}

/** NOT_ASKED: nothing recorded either way; NKDA: "No known drug allergies" was stated. */
export type AllergyStatus = 'NOT_ASKED' | 'NKDA' | 'RECORDED'

export interface AllergyRecord {
  allergies: Allergy[]
  status: AllergyStatus
  statedBy: string | null
  statedAt: string | null
}

export interface NewAllergy {
  allergen: string
  allergen_type: AllergenType
  drug_id?: string
  class_code?: string
  reaction: string
  severity: AllergySeverity
}

export interface DrugClass {
  code: string
  name: string
}

/** What a write carries to let a contraindicated line through. */
export interface SafetyOverride {
  reason: string
}
