import { apiJson } from '@/core/api/client'
import { useAuthStore } from '@/core/auth/store'

// The facility a printed document belongs to: its name for the heading and its time zone for
// every date and time on the paper. The host reads both from the print command's `facilityJson`
// and falls back to Asia/Kolkata without a zone. Looked up once per facility and kept: a
// document prints without them (never fails) when the lookup does.

export interface PrintFacility {
  name?: string
  /** An IANA zone ("Asia/Kolkata") or a fixed offset ("UTC+05:30"). */
  timeZone?: string
}

interface FacilityRow {
  id?: unknown
  name?: unknown
  time_zone?: unknown
  utc_offset_minutes?: unknown
}

const pad = (n: number) => String(n).padStart(2, '0')

/** 330 → "UTC+05:30", -300 → "UTC-05:00". */
export function offsetZone(minutes: number): string {
  const sign = minutes < 0 ? '-' : '+'
  const whole = Math.abs(Math.trunc(minutes))
  return `UTC${sign}${pad(Math.floor(whole / 60))}:${pad(whole % 60)}`
}

/** What a facility record tells a printed document; fields the record lacks are left out. */
export function printFacilityOf(row: FacilityRow): PrintFacility {
  const facility: PrintFacility = {}
  if (typeof row.name === 'string' && row.name !== '') facility.name = row.name
  if (typeof row.time_zone === 'string' && row.time_zone !== '') {
    facility.timeZone = row.time_zone
  } else if (
    typeof row.utc_offset_minutes === 'number' &&
    Number.isFinite(row.utc_offset_minutes)
  ) {
    facility.timeZone = offsetZone(row.utc_offset_minutes)
  }
  return facility
}

const known = new Map<string, Promise<PrintFacility>>()

async function lookUp(facilityId: string): Promise<PrintFacility> {
  const body = await apiJson<{ data?: unknown }>('/api/v1/facilities')
  const rows = Array.isArray(body?.data) ? (body.data as FacilityRow[]) : []
  const row = rows.find((r) => r.id === facilityId)
  if (!row) throw new Error(`facility ${facilityId} is not in the facility list`)
  return printFacilityOf(row)
}

/** The signed-in user's facility for print commands; empty when it cannot be told. */
export async function printFacility(): Promise<PrintFacility> {
  const facilityId = useAuthStore().facilityId
  if (!facilityId) return {}
  let entry = known.get(facilityId)
  if (!entry) {
    entry = lookUp(facilityId)
    known.set(facilityId, entry)
    // A failed lookup is asked again at the next print.
    entry.catch(() => known.delete(facilityId))
  }
  try {
    return await entry
  } catch (error) {
    console.warn('[Velkor] Printing without the facility name and time zone:', error)
    return {}
  }
}

/** Forgets what was looked up (a test's fresh page, a facility renamed). */
export function forgetPrintFacility(): void {
  known.clear()
}
