import { parseMoney } from '@/core/format/format'
import type { CartLine } from '../dispense/cart'
import { isExpired } from '../inventory/stock-rules'
import type { Prescription, StockBatch } from '../types'

// Filling the cart from a prescription: pure rules, no Vue.

export interface FilledCart {
  lines: CartLine[]
  /** Drugs whose quantity the prescription does not give: the pharmacist enters it. */
  asked: string[]
  /** Drugs with less stock than prescribed (or none), with what is short. */
  short: string[]
  /** Lines typed by hand at the desk that the formulary does not hold. */
  notStocked: string[]
}

/**
 * The cart for what is left of a prescription: each drug from its batches in order of expiry
 * (earliest first, none whose expiry day has begun on the facility's calendar `today`), the
 * quantity still to hand over (1 when it cannot be computed, for the pharmacist to set).
 */
export function cartFromPrescription(
  rx: Prescription,
  batches: readonly StockBatch[],
  today: string,
): FilledCart {
  const filled: FilledCart = { lines: [], asked: [], short: [], notStocked: [] }
  for (const item of rx.items) {
    if (item.done) continue
    if (!item.drug_id) {
      filled.notStocked.push(item.drug_name)
      continue
    }
    const drugId = item.drug_id
    const usable = batches
      .filter(
        (b) =>
          b.drug_catalog_id === drugId &&
          Number(b.quantity_in_stock) > 0 &&
          !isExpired(b.expiry_date, today),
      )
      .sort((a, b) => a.expiry_date.localeCompare(b.expiry_date))
    const wanted = item.remaining ?? item.quantity
    if (wanted === null) filled.asked.push(item.drug_name)
    let left = wanted ?? 1
    for (const batch of usable) {
      if (left <= 0) break
      const stock = Number(batch.quantity_in_stock)
      const take = Math.min(left, stock)
      const line: CartLine = {
        inventoryId: batch.id,
        drugCatalogId: drugId,
        drugName: item.drug_name,
        quantity: take,
        unitPrice: parseMoney(batch.unit_price),
        maxQuantity: stock,
        batchText: `Batch ${batch.batch_number}, Exp ${batch.expiry_date}`,
      }
      if (batch.schedule_class) line.scheduleClass = batch.schedule_class
      filled.lines.push(line)
      left -= take
    }
    if (left > 0) filled.short.push(`${item.drug_name} (${left} short)`)
  }
  return filled
}
