// Bulk bed generation: numbering, preview, and the strictly sequential run that stops at the
// first refusal.

export const MAX_BULK_BEDS = 200

export interface BulkForm {
  prefix: string
  start: number | null
  count: number | null
  bed_type: string | null
  daily_rent: number | null
}

export function bulkDefaults(): BulkForm {
  return { prefix: 'G-', start: 101, count: 10, bed_type: null, daily_rent: 0 }
}

/** Whole numbers only: a count from 1 to 200 and a start of 0 or more. */
function numberingValid(form: BulkForm): boolean {
  const { start, count } = form
  return (
    Number.isInteger(count) &&
    count! >= 1 &&
    count! <= MAX_BULK_BEDS &&
    Number.isInteger(start) &&
    start! >= 0
  )
}

/**
 * Why the beds cannot be generated yet, or null when they can. The dialog opens without a bed
 * type, and every bed needs one: without this, the first bed would be refused and the run would
 * blame duplicate numbers.
 */
export function bulkFormProblem(form: BulkForm): string | null {
  if (!numberingValid(form)) return `Enter a whole count from 1 to ${MAX_BULK_BEDS}.`
  if (!form.bed_type) return 'Choose a bed type.'
  return null
}

export function bulkFormValid(form: BulkForm): boolean {
  return bulkFormProblem(form) === null
}

/** Prefix followed by start, start + 1, … in plain decimal. */
export function bulkBedNumbers(prefix: string, start: number, count: number): string[] {
  return Array.from({ length: count }, (_, i) => `${prefix}${start + i}`)
}

/** "ICU-1 ... ICU-3"; empty while the form cannot be generated. */
export function bulkPreview(form: BulkForm): string {
  if (!numberingValid(form)) return ''
  const last = form.start! + form.count! - 1
  return `${form.prefix}${form.start} ... ${form.prefix}${last}`
}

export interface BulkOutcome {
  created: number
  /** The first failure; nothing after it was sent. */
  failure: unknown
}

/** Sends each item only after the previous one was accepted; stops at the first failure. */
export async function runSequentially<T>(
  items: readonly T[],
  send: (item: T) => Promise<void>,
): Promise<BulkOutcome> {
  let created = 0
  for (const item of items) {
    try {
      await send(item)
    } catch (failure) {
      return { created, failure }
    }
    created += 1
  }
  return { created, failure: null }
}
