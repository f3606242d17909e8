import { parseMoney } from '@/core/format/format'
import type { DispenseRecord, ReturnBody } from '../types'

export type ReturnMode = 'DISPENSE' | 'STANDALONE'

export interface ReturnLine {
  inventoryId: string
  drugName: string
  /** Upper bound of the quantity returned: what is still returnable, or 9999 standalone. */
  maxQuantity: number
  quantity: number
  unitPrice: number
}

/**
 * What of a sale line may still come back: the server's `returnable`, the one count that knows
 * this line's own returns and what its batch can take back. The quantity sold when a server
 * sends none; its answer to the return decides.
 */
function returnable(item: DispenseRecord['items'][number]): number {
  const n = Number(item.returnable ?? item.quantity)
  return Number.isFinite(n) ? Math.max(0, Math.floor(n)) : 0
}

/** One line per item of the record, starting at 0; units no longer returnable are not offered. */
export function linesFromDispense(record: DispenseRecord): ReturnLine[] {
  return record.items.map((item) => ({
    inventoryId: item.inventory_id,
    drugName: item.drug_name,
    maxQuantity: returnable(item),
    quantity: 0,
    unitPrice: parseMoney(item.unit_price),
  }))
}

export function standaloneLine(): ReturnLine {
  return { inventoryId: '', drugName: '', maxQuantity: 9999, quantity: 1, unitPrice: 0 }
}

function units(q: unknown): number {
  const n = Number(q)
  return Number.isFinite(n) && n > 0 ? Math.floor(n) : 0
}

/** The credit shown: quantity × unit price summed in paise. */
export function totalCredit(lines: readonly ReturnLine[]): number {
  const paise = lines.reduce(
    (sum, l) => sum + Math.round(units(l.quantity) * parseMoney(l.unitPrice) * 100),
    0,
  )
  return paise / 100
}

export type ReturnCheck = { ok: true; body: ReturnBody } | { ok: false; error: string }

export function buildReturn(
  mode: ReturnMode,
  patientId: string,
  reason: string,
  lines: readonly ReturnLine[],
): ReturnCheck {
  const kept = lines.filter((l) => units(l.quantity) > 0)
  if (kept.length === 0) return { ok: false, error: 'Please select at least one item to return' }
  if (reason.trim() === '') return { ok: false, error: 'Reason for return is required' }
  const body: ReturnBody = {
    reason: reason.trim(),
    items: kept.map((l) => ({
      inventoryId: l.inventoryId.trim(),
      quantity: Math.min(units(l.quantity), l.maxQuantity),
      unitPrice: parseMoney(l.unitPrice),
      drugName: l.drugName,
    })),
  }
  if (mode === 'DISPENSE' && patientId) body.patientId = patientId
  return { ok: true, body }
}
