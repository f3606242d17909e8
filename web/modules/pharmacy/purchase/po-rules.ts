import type { DrugRecord, NewPurchaseOrderBody, PurchaseOrderLine, Supplier } from '../types'

export interface NewLine {
  drug: DrugRecord | null
  quantity: number | null
  unitPrice: number | null
}

/** The proposed number: PO/<year>/ and three random digits; the server decides uniqueness. */
export function proposedPoNumber(year: number, random: () => number = Math.random): string {
  return `PO/${year}/${String(Math.floor(random() * 1000)).padStart(3, '0')}`
}

export type PoCheck =
  { ok: true; body: NewPurchaseOrderBody; leftOut: number } | { ok: false; error: string | null }

export function buildPurchaseOrder(
  supplierId: string | null,
  suppliers: readonly Supplier[],
  poNumber: string,
  lines: readonly NewLine[],
): PoCheck {
  if (!supplierId || poNumber.trim() === '' || lines.length === 0) {
    return { ok: false, error: 'Please fill supplier, PO number, and at least one item.' }
  }
  const supplier = suppliers.find((s) => s.id === supplierId)
  if (!supplier) return { ok: false, error: null }
  const kept = lines.filter((l) => l.drug && l.quantity && l.unitPrice && l.unitPrice > 0)
  if (kept.length === 0) {
    return { ok: false, error: 'Please complete all fields for at least one item.' }
  }
  return {
    ok: true,
    leftOut: lines.length - kept.length,
    body: {
      supplierName: supplier.name,
      supplierId: supplier.id,
      poNumber: poNumber.trim(),
      items: kept.map((l) => ({
        drugCatalogId: l.drug!.id,
        quantity: Math.floor(l.quantity!),
        unitPrice: l.unitPrice!,
      })),
    },
  }
}

export interface ReceivingLine {
  poItemId: string
  drugName: string
  ordered: number
  receivedBefore: number
  batchNumber: string
  expiryDate: string
  quantity: number
}

export function receivingLines(items: readonly PurchaseOrderLine[]): ReceivingLine[] {
  return items.map((i) => ({
    poItemId: i.po_item_id,
    drugName: i.drug_name,
    ordered: Number(i.quantity_ordered),
    receivedBefore: Number(i.quantity_received),
    batchNumber: '',
    expiryDate: '',
    quantity: Math.max(0, Number(i.quantity_ordered) - Number(i.quantity_received)),
  }))
}

export type ReceiveCheck =
  | {
      ok: true
      lines: Array<{
        poItemId: string
        batchNumber: string
        expiryDate: string
        quantityReceived: number
      }>
    }
  | { ok: false; error: string }

export function buildReceipt(lines: readonly ReceivingLine[]): ReceiveCheck {
  const kept = lines.filter((l) => Number(l.quantity) > 0)
  if (kept.length === 0) return { ok: false, error: 'Must receive at least 1 item.' }
  if (kept.some((l) => l.batchNumber.trim() === '' || l.expiryDate === '')) {
    return { ok: false, error: 'Batch and Expiry are required for all received items.' }
  }
  return {
    ok: true,
    lines: kept.map((l) => ({
      poItemId: l.poItemId,
      batchNumber: l.batchNumber.trim(),
      expiryDate: l.expiryDate,
      quantityReceived: Math.floor(Number(l.quantity)),
    })),
  }
}
