// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { buildPurchaseOrder, buildReceipt, proposedPoNumber, receivingLines } from './po-rules'

const supplier = { id: 's1', name: 'Sahyadri', is_active: true }
const drug = { id: 'd1', name: 'Mox', generic_name: '', schedule: 'H', is_active: true }

describe('raising a purchase order', () => {
  it('proposes a three-digit number', () => {
    expect(proposedPoNumber(2026, () => 0.007)).toBe('PO/2026/007')
  })

  it('keeps complete lines and counts the ones left out', () => {
    const check = buildPurchaseOrder('s1', [supplier], ' PO/1 ', [
      { drug, quantity: 10, unitPrice: 7.5 },
      { drug, quantity: 5, unitPrice: 0 },
      { drug: null, quantity: 5, unitPrice: 3 },
    ])
    expect(check).toEqual({
      ok: true,
      leftOut: 2,
      body: {
        supplierName: 'Sahyadri',
        supplierId: 's1',
        poNumber: 'PO/1',
        items: [{ drugCatalogId: 'd1', quantity: 10, unitPrice: 7.5 }],
      },
    })
  })

  it.each([
    [null, 'PO/1', 'Please fill supplier, PO number, and at least one item.'],
    ['s1', '', 'Please fill supplier, PO number, and at least one item.'],
    ['gone', 'PO/1', null],
  ])('supplier %j and number %j give %j', (supplierId, number, error) => {
    const check = buildPurchaseOrder(supplierId, [supplier], number, [
      { drug, quantity: 1, unitPrice: 1 },
    ])
    expect(check).toEqual({ ok: false, error })
  })
})

describe('receiving', () => {
  const lines = receivingLines([
    { po_item_id: 'i1', drug_name: 'Mox', quantity_ordered: 10, quantity_received: 6 },
    { po_item_id: 'i2', drug_name: 'Telma', quantity_ordered: 5, quantity_received: 5 },
  ])

  it('starts each line at what is outstanding', () => {
    expect(lines.map((l) => l.quantity)).toEqual([4, 0])
  })

  it('sends only lines above 0, each with batch and expiry', () => {
    expect(buildReceipt(lines)).toEqual({
      ok: false,
      error: 'Batch and Expiry are required for all received items.',
    })
    const filled = lines.map((l) => ({ ...l, batchNumber: 'B1', expiryDate: '2027-06-30' }))
    expect(buildReceipt(filled)).toEqual({
      ok: true,
      lines: [{ poItemId: 'i1', batchNumber: 'B1', expiryDate: '2027-06-30', quantityReceived: 4 }],
    })
    expect(buildReceipt(filled.map((l) => ({ ...l, quantity: 0 })))).toEqual({
      ok: false,
      error: 'Must receive at least 1 item.',
    })
  })
})
