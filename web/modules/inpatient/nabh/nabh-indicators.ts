/**
 * In-patient quality indicators as the NABH screen shows them: the server computes every figure
 * from the facility's records; this file turns them into tiles, chart series and compliance rows
 * with their verdicts. Pure, no Vue.
 */
import type { MonthIndicators, NabhIndicators } from '../types'

export type StatusColor = 'success' | 'warning' | 'danger' | 'secondary'

export interface ComplianceRow {
  indicator: string
  value: string
  target: string
  status: string
  statusColor: StatusColor
}

export interface Change {
  direction: 'up' | 'down' | 'same'
  /** The size of the change, as shown ("0.4"). */
  figure: string
}

export interface Tile {
  label: string
  value: string
  /** The change from last month (ALOS and BOR), none when either month has no figure. */
  change?: Change | null
  /** The target line (readmission and mortality). */
  target?: string
}

export const NO_DATA = 'No data'
/** Medication errors: nothing in the records reports them, so there is no figure to judge. */
export const NOT_RECORDED = 'Not recorded'
export const NOT_MONITORED = 'Not Monitored'

const one = (value: number) => value.toFixed(1)

/** The month's short name ("Jul") of a YYYY-MM month, the same in every time zone. */
export function monthLabel(month: string): string {
  const [year = 0, index = 1] = month.split('-').map(Number)
  return new Date(year, index - 1, 1).toLocaleString('en-IN', { month: 'short' })
}

export function changeOf(current: number | null, previous: number | null): Change | null {
  if (current === null || previous === null) return null
  // Compare what is shown, so "4.2 from 4.2" never reads as a rise.
  const delta = Number(one(current)) - Number(one(previous))
  const direction = delta > 0 ? 'up' : delta < 0 ? 'down' : 'same'
  return { direction, figure: one(Math.abs(delta)) }
}

/** The current month (the last); the answer is checked to have at least one. */
function current(data: NabhIndicators): MonthIndicators {
  const now = data.months[data.months.length - 1]
  if (!now) throw new Error('indicators without months')
  return now
}

export function tilesOf(data: NabhIndicators): Tile[] {
  const now = current(data)
  const before = data.months[data.months.length - 2]
  const percent = (v: number | null) => (v === null ? NO_DATA : `${one(v)}%`)
  return [
    {
      label: 'Average Length of Stay (ALOS)',
      value: now.alos_days === null ? NO_DATA : `${one(now.alos_days)} Days`,
      change: changeOf(now.alos_days, before?.alos_days ?? null),
    },
    {
      label: 'Bed Occupancy Rate (BOR)',
      value: percent(now.bed_occupancy_pct),
      change: changeOf(now.bed_occupancy_pct, before?.bed_occupancy_pct ?? null),
    },
    {
      label: 'Unplanned Readmission Rate',
      value: percent(now.readmission_pct),
      target: 'Target: < 5%',
    },
    { label: 'Gross Mortality Rate', value: percent(now.mortality_pct), target: 'Target: < 2%' },
  ]
}

function verdict(met: boolean, success: 'Compliant' | 'Within Limit') {
  return met
    ? { status: success, statusColor: 'success' as const }
    : { status: 'Review Needed', statusColor: 'warning' as const }
}

const noData = { value: NO_DATA, status: NO_DATA, statusColor: 'secondary' as const }

/** The compliance table for the current month. */
export function complianceRows(data: NabhIndicators): ComplianceRow[] {
  const now = current(data)
  // Judged on the figure shown, so "30 mins" never stands beside "Within Limit" and a share
  // short of full never reads as 100.0%.
  const minutes =
    now.assessment_median_minutes === null ? null : Math.round(now.assessment_median_minutes)
  const full = (share: number | null, indicator: string): ComplianceRow =>
    share === null
      ? { indicator, target: '100%', ...noData }
      : {
          indicator,
          target: '100%',
          value: `${(Math.floor(share * 10) / 10).toFixed(1)}%`,
          ...verdict(share >= 100, 'Compliant'),
        }
  return [
    minutes === null
      ? { indicator: 'Time taken for initial assessment (Indoor)', target: '< 30 mins', ...noData }
      : {
          indicator: 'Time taken for initial assessment (Indoor)',
          target: '< 30 mins',
          value: `${minutes} mins`,
          ...verdict(minutes < 30, 'Within Limit'),
        },
    full(now.consent_pct, 'Percentage of cases where consent was taken'),
    {
      indicator: 'Incidence of medication errors',
      target: '0%',
      value: NOT_RECORDED,
      status: NOT_MONITORED,
      statusColor: 'secondary',
    },
    full(now.checklist_pct, 'Surgical safety checklist compliance'),
  ]
}

export interface Trend {
  labels: string[]
  values: (number | null)[]
}

export function alosTrend(data: NabhIndicators): Trend {
  return {
    labels: data.months.map((m) => monthLabel(m.month)),
    values: data.months.map((m) => m.alos_days),
  }
}

export function occupancyTrend(data: NabhIndicators): Trend {
  return {
    labels: data.months.map((m) => monthLabel(m.month)),
    // The server never sends more than 100; a figure from elsewhere is held to it as well.
    values: data.months.map((m) =>
      m.bed_occupancy_pct === null ? null : Math.min(100, Math.max(0, m.bed_occupancy_pct)),
    ),
  }
}

/** The top of the occupancy axis: room above the highest bar, never past 100. */
export function occupancyAxisMax(values: (number | null)[]): number {
  const highest = Math.max(0, ...values.map((v) => v ?? 0))
  return Math.min(100, Math.max(10, Math.ceil((highest + 1) / 10) * 10))
}

/** What a chart says, for those who cannot see it: each month and its value. */
export function trendSummary(title: string, trend: Trend, unit: (v: number) => string): string {
  const points = trend.labels.map((label, i) => {
    const value = trend.values[i]
    return `${label} ${value === null || value === undefined ? 'no data' : unit(value)}`
  })
  return `${title}: ${points.join(', ')}`
}

export const daysText = (v: number) => `${one(v)} days`
export const percentText = (v: number) => `${one(v)}%`

/** A body that is not the indicators the screen needs is unreadable, never shown as zeros. */
export function isNabhIndicators(body: unknown): body is NabhIndicators {
  const b = body as Partial<NabhIndicators> | null
  return (
    typeof b === 'object' &&
    b !== null &&
    typeof b.today === 'string' &&
    Array.isArray(b.months) &&
    b.months.length > 0 &&
    b.months.every((m) => typeof m?.month === 'string' && /^\d{4}-\d{2}$/.test(m.month))
  )
}
