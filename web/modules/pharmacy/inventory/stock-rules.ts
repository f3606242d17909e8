// How a stock batch is marked on the pharmacy screens. An expiry date is a calendar date: the
// batch is expired from the start of that day on the facility's calendar (the day the server's
// stock answers carry, never the workstation's), compared as YYYY-MM-DD texts so no time zone
// can move it.

const DATE = /^\d{4}-\d{2}-\d{2}$/

/** True once the expiry day has begun (today counts as expired); false for an unreadable date. */
export function isExpired(expiryDate: string | null | undefined, today: string): boolean {
  const day = (expiryDate ?? '').slice(0, 10)
  return DATE.test(day) && day <= today
}

/** At or below the reorder level. */
export function isLowStock(batch: { quantity_in_stock: number; reorder_level: number }): boolean {
  return Number(batch.quantity_in_stock) <= Number(batch.reorder_level)
}

/** The schedule tag text, or null for no tag ("-"): OTC and an empty class carry none. */
export function scheduleTag(scheduleClass: string | null | undefined): string | null {
  return !scheduleClass || scheduleClass === 'OTC' ? null : scheduleClass
}

export function isScheduled(scheduleClass: string | null | undefined): boolean {
  return scheduleClass === 'H' || scheduleClass === 'H1' || scheduleClass === 'X'
}

/** "1 low stock alert", "2 low stock alerts". */
export function lowStockLabel(count: number): string {
  return `${count} low stock alert${count === 1 ? '' : 's'}`
}

/** Case-insensitive match of the drug's names and the batch number. */
export function batchMatches(
  batch: { drug_name: string; generic_name: string; batch_number: string },
  filter: string,
): boolean {
  const text = filter.trim().toLowerCase()
  if (text === '') return true
  return (
    batch.drug_name.toLowerCase().includes(text) ||
    batch.generic_name.toLowerCase().includes(text) ||
    batch.batch_number.toLowerCase().includes(text)
  )
}
