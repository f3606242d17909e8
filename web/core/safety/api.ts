/**
 * The safety calls every screen that meets a drug shares: a patient's allergies and the drug
 * safety check. Each returns the typed record or throws core's ApiError.
 */
import { apiJson, jsonBody } from '@/core/api/client'
import { ApiError, isApiError } from '@/core/api/errors'
import type {
  AllergyRecord,
  AllergyStatus,
  DrugClass,
  NewAllergy,
  SafetyAlert,
  SafetyContext,
} from './types'

const id = encodeURIComponent

interface AllergyAnswer {
  data?: unknown
  status?: unknown
  stated_by_name?: unknown
  stated_at?: unknown
}

function recordOf(body: AllergyAnswer | null): AllergyRecord {
  if (!body || !Array.isArray(body.data)) throw new ApiError('unreadable', 200)
  const status: AllergyStatus =
    body.status === 'NKDA' || body.status === 'RECORDED' ? body.status : 'NOT_ASKED'
  return {
    allergies: body.data as AllergyRecord['allergies'],
    status,
    statedBy: typeof body.stated_by_name === 'string' ? body.stated_by_name : null,
    statedAt: typeof body.stated_at === 'string' ? body.stated_at : null,
  }
}

export async function fetchAllergies(
  patientId: string,
  signal?: AbortSignal,
): Promise<AllergyRecord> {
  return recordOf(await apiJson(`/patients/${id(patientId)}/allergies`, { signal }))
}

export async function recordAllergy(
  patientId: string,
  allergy: NewAllergy,
): Promise<AllergyRecord> {
  return recordOf(await apiJson(`/patients/${id(patientId)}/allergies`, jsonBody('POST', allergy)))
}

/** States (or withdraws) "No known drug allergies". */
export async function stateNoKnownAllergies(
  patientId: string,
  none: boolean,
): Promise<AllergyRecord> {
  return recordOf(
    await apiJson(
      `/patients/${id(patientId)}/allergies`,
      jsonBody('POST', { no_known_drug_allergies: none }),
    ),
  )
}

export async function removeAllergy(patientId: string, allergyId: string): Promise<AllergyRecord> {
  return recordOf(
    await apiJson(`/patients/${id(patientId)}/allergies/${id(allergyId)}`, { method: 'DELETE' }),
  )
}

export async function fetchDrugClasses(): Promise<DrugClass[]> {
  const body = await apiJson<{ data?: unknown } | null>('/clinical/drug-classes')
  if (!body || !Array.isArray(body.data)) throw new ApiError('unreadable', 200)
  return (body.data as DrugClass[]).map((c) => ({ code: c.code, name: c.name }))
}

export interface CheckOptions {
  /** A prescription being dispensed or rewritten: its own lines are not "already taking". */
  prescriptionId?: string
  visitId?: string
  signal?: AbortSignal
}

export async function checkDrugs(
  patientId: string,
  drugIds: readonly string[],
  context: SafetyContext,
  options: CheckOptions = {},
): Promise<{ alerts: SafetyAlert[]; tableVersion: string }> {
  const body = await apiJson<{ alerts?: unknown; table_version?: unknown } | null>(
    '/clinical/safety-check',
    {
      ...jsonBody('POST', {
        patientId,
        drugIds,
        context,
        prescriptionId: options.prescriptionId,
        visitId: options.visitId,
      }),
      signal: options.signal,
    },
  )
  if (!body || !Array.isArray(body.alerts)) throw new ApiError('unreadable', 200)
  return {
    alerts: body.alerts as SafetyAlert[],
    tableVersion: typeof body.table_version === 'string' ? body.table_version : '',
  }
}

/** The alerts of a write refused for a contraindication (409), else none. */
export function refusedAlerts(error: unknown): SafetyAlert[] {
  if (!isApiError(error) || error.status !== 409) return []
  const details = error.details as { alerts?: unknown } | null | undefined
  return Array.isArray(details?.alerts) ? (details.alerts as SafetyAlert[]) : []
}
