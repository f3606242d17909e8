import type { Allergy, AllergyRecord, SafetyAlert } from './types'

const ORDER = { CONTRAINDICATED: 0, MAJOR: 1, MINOR: 2 } as const

/** The alerts that name a drug, most severe first. */
export function alertsFor(
  alerts: readonly SafetyAlert[],
  drugId: string | undefined,
): SafetyAlert[] {
  if (!drugId) return []
  return alerts
    .filter((alert) => alert.drugIds.includes(drugId))
    .sort((a, b) => ORDER[a.severity] - ORDER[b.severity])
}

/** A stable key for an alert, so an acknowledgement survives a re-check that finds it again. */
export function alertKey(alert: SafetyAlert): string {
  return `${alert.severity}|${alert.kind}|${[...alert.drugIds].sort().join(',')}|${alert.message}`
}

export interface SafetyGate {
  /** Contraindicated alerts are present and no reason has been written. */
  needsReason: boolean
  /** Major alerts not yet acknowledged. */
  unacknowledged: number
  /** The line (or sale) may go ahead. */
  clear: boolean
}

/**
 * Whether the lines may go: a contraindicated alert blocks unless overridden with a reason, a
 * major one needs an acknowledgement, a minor one is a note.
 */
export function safetyGate(
  alerts: readonly SafetyAlert[],
  acknowledged: ReadonlySet<string>,
  reason: string,
): SafetyGate {
  const needsReason =
    alerts.some((alert) => alert.severity === 'CONTRAINDICATED') && reason.trim() === ''
  const unacknowledged = alerts.filter(
    (alert) => alert.severity === 'MAJOR' && !acknowledged.has(alertKey(alert)),
  ).length
  return { needsReason, unacknowledged, clear: !needsReason && unacknowledged === 0 }
}

/** The override a write carries: only when a contraindicated alert is being let through. */
export function overrideFor(
  alerts: readonly SafetyAlert[],
  reason: string,
): { reason: string } | undefined {
  const text = reason.trim()
  return alerts.some((alert) => alert.severity === 'CONTRAINDICATED') && text !== ''
    ? { reason: text }
    : undefined
}

function allergyWords(allergy: Allergy): string {
  const severity = allergy.severity.toLowerCase()
  return allergy.reaction
    ? `${allergy.allergen} (${severity}: ${allergy.reaction})`
    : `${allergy.allergen} (${severity})`
}

export type AllergyTone = 'danger' | 'success' | 'warn'

/** The allergy record in words and a colour, as every banner shows it. */
export function allergySummary(record: AllergyRecord | null): { text: string; tone: AllergyTone } {
  if (!record || record.status === 'NOT_ASKED') {
    return { text: 'Allergies not recorded', tone: 'warn' }
  }
  if (record.status === 'NKDA') return { text: 'No known drug allergies', tone: 'success' }
  const drugs = record.allergies.filter((a) => a.allergen_type !== 'OTHER')
  const words = record.allergies.map(allergyWords).join(', ')
  return {
    text: `Allergies: ${words}`,
    tone: drugs.length > 0 ? 'danger' : 'warn',
  }
}

/** Every clinical role reads allergies; doctors and nurses record them (as the server allows). */
export function canReadAllergies(role: string | null | undefined): boolean {
  return role !== null && role !== undefined && role !== 'RECEPTIONIST'
}

export function canRecordAllergies(role: string | null | undefined): boolean {
  return role === 'DOCTOR' || role === 'NURSE'
}
