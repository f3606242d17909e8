import { describe, expect, it } from 'vitest'
import {
  changeOf,
  complianceRows,
  isNabhIndicators,
  monthLabel,
  occupancyAxisMax,
  occupancyTrend,
  tilesOf,
  trendSummary,
} from './nabh-indicators'
import type { MonthIndicators, NabhIndicators } from '../types'

function month(m: string, figures: Partial<MonthIndicators> = {}): MonthIndicators {
  return {
    month: m,
    from: `${m}-01`,
    to: `${m}-28`,
    days: 28,
    admissions: 0,
    discharges: 0,
    deaths: 0,
    readmissions: 0,
    occupied_bed_days: 0,
    alos_days: null,
    bed_occupancy_pct: null,
    readmission_pct: null,
    mortality_pct: null,
    assessed_admissions: 0,
    assessment_median_minutes: null,
    theatre_cases: 0,
    consent_pct: null,
    checklist_pct: null,
    ...figures,
  }
}

function indicators(last: Partial<MonthIndicators>, before: Partial<MonthIndicators> = {}) {
  const months = ['2025-10', '2025-11', '2025-12', '2026-01'].map((m) => month(m))
  return {
    today: '2026-03-10',
    in_patient_beds: 100,
    months: [...months, month('2026-02', before), month('2026-03', last)],
  } satisfies NabhIndicators
}

describe('NABH indicators for the screen', () => {
  it('names months by their short name in every time zone, across the year end', () => {
    expect(['2025-12', '2026-01', '2026-07'].map(monthLabel)).toEqual(['Dec', 'Jan', 'Jul'])
  })

  it('shows the current month in the tiles with the change from last month', () => {
    const tiles = tilesOf(
      indicators(
        { alos_days: 4.25, bed_occupancy_pct: 61.04, readmission_pct: 3.33, mortality_pct: 0 },
        { alos_days: 4.6, bed_occupancy_pct: 58.0 },
      ),
    )
    expect(tiles.map((t) => [t.label, t.value])).toEqual([
      ['Average Length of Stay (ALOS)', '4.3 Days'],
      ['Bed Occupancy Rate (BOR)', '61.0%'],
      ['Unplanned Readmission Rate', '3.3%'],
      ['Gross Mortality Rate', '0.0%'],
    ])
    expect(tiles[0]!.change).toEqual({ direction: 'down', figure: '0.3' })
    expect(tiles[1]!.change).toEqual({ direction: 'up', figure: '3.0' })
    expect(tiles[2]!.target).toBe('Target: < 5%')
    expect(tiles[3]!.target).toBe('Target: < 2%')
  })

  it.each([
    [4.24, 4.2, 'same', '0.0'],
    [null, 4.2, null, null],
    [3.0, null, null, null],
  ] as const)('change %s from %s', (now, before, direction, figure) => {
    const change = changeOf(now, before)
    expect(change && [change.direction, change.figure]).toEqual(
      direction === null ? null : [direction, figure],
    )
  })

  it('says a month without data has none instead of 0', () => {
    const tiles = tilesOf(indicators({ bed_occupancy_pct: 0 }))
    expect(tiles.map((t) => t.value)).toEqual(['No data', '0.0%', 'No data', 'No data'])
    const rows = complianceRows(indicators({}))
    expect(rows.map((r) => [r.value, r.status, r.statusColor])).toEqual([
      ['No data', 'No data', 'secondary'],
      ['No data', 'No data', 'secondary'],
      ['Not recorded', 'Not Monitored', 'secondary'],
      ['No data', 'No data', 'secondary'],
    ])
  })

  it('gives each compliance row its verdict from its target', () => {
    const met = complianceRows(
      indicators({ assessment_median_minutes: 29.4, consent_pct: 100, checklist_pct: 100 }),
    )
    expect(met.map((r) => [r.indicator, r.value, r.target, r.status, r.statusColor])).toEqual([
      [
        'Time taken for initial assessment (Indoor)',
        '29 mins',
        '< 30 mins',
        'Within Limit',
        'success',
      ],
      ['Percentage of cases where consent was taken', '100.0%', '100%', 'Compliant', 'success'],
      ['Incidence of medication errors', 'Not recorded', '0%', 'Not Monitored', 'secondary'],
      ['Surgical safety checklist compliance', '100.0%', '100%', 'Compliant', 'success'],
    ])
    const missed = complianceRows(
      indicators({ assessment_median_minutes: 29.6, consent_pct: 99.96, checklist_pct: 80 }),
    )
    expect(missed.map((r) => [r.value, r.status, r.statusColor])).toEqual([
      ['30 mins', 'Review Needed', 'warning'],
      ['99.9%', 'Review Needed', 'warning'],
      ['Not recorded', 'Not Monitored', 'secondary'],
      ['80.0%', 'Review Needed', 'warning'],
    ])
  })

  it('keeps the occupancy chart at or under 100 whatever the data', () => {
    const trend = occupancyTrend(indicators({ bed_occupancy_pct: 130 }, { bed_occupancy_pct: -2 }))
    expect(trend.values.slice(4)).toEqual([0, 100])
    expect(occupancyAxisMax(trend.values)).toBe(100)
    expect(occupancyAxisMax([3.2, null, 12.5])).toBe(20)
    expect(occupancyAxisMax([null, null])).toBe(10)
    expect(occupancyAxisMax([99.5])).toBe(100)
  })

  it('summarises a chart for screen readers', () => {
    expect(
      trendSummary('ALOS by month', { labels: ['Jan', 'Feb'], values: [3, null] }, (v) => `${v}`),
    ).toBe('ALOS by month: Jan 3, Feb no data')
  })

  it('refuses a body that is not the indicators', () => {
    expect(isNabhIndicators(indicators({}))).toBe(true)
    for (const body of [
      null,
      {},
      { today: '2026-03-10', months: [] },
      { today: 1, months: [{}] },
    ]) {
      expect(isNabhIndicators(body)).toBe(false)
    }
  })
})
