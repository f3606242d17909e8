import { toLocalDateString } from '@/core/format/dates'

// The referral screens' queries and date handling: dates picked are sent as the workstation's
// calendar dates, whatever its time zone.

/** "doctor=<id>&" then "status=<status>&": ends with "&" when a filter is set, else empty. */
export function voucherQuery(doctorId: string | null, status: string | null): string {
  let query = ''
  if (doctorId) query += `doctor=${encodeURIComponent(doctorId)}&`
  if (status) query += `status=${encodeURIComponent(status)}&`
  return query
}

/** The summary's first range: the first of the current month to today. */
export function defaultReportRange(today: Date = new Date()): [Date, Date] {
  const first = new Date(today.getFullYear(), today.getMonth(), 1)
  const end = new Date(today.getFullYear(), today.getMonth(), today.getDate())
  return [first, end]
}

/** The range as calendar dates, or null while it lacks an end. */
export function rangeDates(range: readonly (Date | null)[] | null): [string, string] | null {
  const [from, to] = range ?? []
  if (!from || !to) return null
  return [toLocalDateString(from), toLocalDateString(to)]
}

/** Save is offered only with a doctor and an amount above 0. */
export function voucherSavable(doctorId: string | null, commission: number | null): boolean {
  return !!doctorId && (commission ?? 0) > 0
}
