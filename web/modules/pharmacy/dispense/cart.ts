import { parseMoney, roundMoney } from '@/core/format/format'
import { isExpired, isScheduled } from '../inventory/stock-rules'
import type { DispenseBody, DrugRecord, StockBatch } from '../types'

// The dispensing cart: pure rules, no Vue. Totals here are only what the screen shows; the
// server prices the sale from its own batches.

export interface CartLine {
  inventoryId: string
  drugCatalogId: string
  drugName: string
  scheduleClass?: string
  quantity: number
  unitPrice: number
  maxQuantity: number
  batchText: string
}

export type SaleMode = 'REGISTERED' | 'WALKIN'

/**
 * The batch to sell: the first in the server's order (by drug, earliest expiry first) with stock
 * whose expiry day has not begun on the facility's calendar (`today`). Expired stock is never
 * offered.
 */
export function pickBatch(
  batches: readonly StockBatch[],
  drugId: string,
  today: string,
): StockBatch | null {
  return (
    batches.find(
      (b) =>
        b.drug_catalog_id === drugId &&
        Number(b.quantity_in_stock) > 0 &&
        !isExpired(b.expiry_date, today),
    ) ?? null
  )
}

export type AddResult = { ok: true; lines: CartLine[] } | { ok: false; error: string }

/** Adds one unit of the drug: a new line for its batch, or one more on the line it has. */
export function addDrug(
  lines: readonly CartLine[],
  batches: readonly StockBatch[],
  drug: Pick<DrugRecord, 'id' | 'name' | 'schedule'>,
  today: string,
): AddResult {
  const batch = pickBatch(batches, drug.id, today)
  if (!batch) return { ok: false, error: `No stock available for ${drug.name}` }
  const existing = lines.find((l) => l.inventoryId === batch.id)
  if (existing) {
    return {
      ok: true,
      lines: lines.map((l) =>
        l === existing && l.quantity < l.maxQuantity ? { ...l, quantity: l.quantity + 1 } : l,
      ),
    }
  }
  const line: CartLine = {
    inventoryId: batch.id,
    drugCatalogId: drug.id,
    drugName: drug.name,
    quantity: 1,
    unitPrice: parseMoney(batch.unit_price),
    maxQuantity: Number(batch.quantity_in_stock),
    batchText: `Batch ${batch.batch_number}, Exp ${batch.expiry_date}`,
  }
  if (drug.schedule) line.scheduleClass = drug.schedule
  return { ok: true, lines: [...lines, line] }
}

/** A typed quantity, bounded to 1..max; a cleared or unreadable field counts as 1. */
export function clampQuantity(value: unknown, max: number): number {
  const n = typeof value === 'number' ? value : Number.parseInt(String(value ?? ''), 10)
  if (!Number.isFinite(n) || n < 1) return 1
  return Math.min(Math.floor(n), Math.max(1, max))
}

export function lineTotal(line: Pick<CartLine, 'quantity' | 'unitPrice'>): number {
  return roundMoney(clampQuantity(line.quantity, Number.MAX_SAFE_INTEGER) * line.unitPrice)
}

/** Summed in paise so that 0.1 + 0.2 shows 0.30. */
export function cartTotal(lines: readonly Pick<CartLine, 'quantity' | 'unitPrice'>[]): number {
  const paise = lines.reduce((sum, l) => sum + Math.round(lineTotal(l) * 100), 0)
  return paise / 100
}

export interface SaleForm {
  mode: SaleMode
  patientId: string
  walkinName: string
  doctorName: string
  lines: readonly CartLine[]
}

/** The first reason the sale cannot be sent, or null. */
export function saleError(form: SaleForm): string | null {
  if (form.mode === 'REGISTERED' && !form.patientId) return 'Please select a patient'
  if (form.mode === 'WALKIN' && form.walkinName.trim() === '') return 'Walk-in name is required'
  if (
    form.mode === 'WALKIN' &&
    form.lines.some((l) => isScheduled(l.scheduleClass)) &&
    form.doctorName.trim() === ''
  ) {
    return 'Doctor name is required for scheduled drugs'
  }
  if (form.lines.length === 0) return 'Cart is empty'
  return null
}

export function saleBody(form: SaleForm): DispenseBody {
  const body: DispenseBody = {
    items: form.lines.map((l) => {
      const item: DispenseBody['items'][number] = {
        inventoryId: l.inventoryId,
        quantity: clampQuantity(l.quantity, l.maxQuantity),
        unitPrice: l.unitPrice,
        drugName: l.drugName,
      }
      if (l.scheduleClass) item.scheduleClass = l.scheduleClass
      return item
    }),
  }
  if (form.mode === 'REGISTERED') body.patientId = form.patientId
  else body.walkinName = form.walkinName.trim()
  if (form.doctorName.trim() !== '') body.walkinDoctorName = form.doctorName.trim()
  return body
}
