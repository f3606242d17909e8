// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { formatMoney } from '@/core/format/format'
import type { StockBatch } from '../types'
import {
  addDrug,
  cartTotal,
  clampQuantity,
  lineTotal,
  saleBody,
  saleError,
  type CartLine,
} from './cart'

const TODAY = '2026-03-05'

function batch(
  id: string,
  drug: string,
  stock: number,
  expiry = '2027-01-01',
  price: number | string = '12.50',
): StockBatch {
  return {
    id,
    drug_catalog_id: drug,
    drug_name: drug,
    generic_name: '',
    batch_number: `B-${id}`,
    expiry_date: expiry,
    schedule_class: 'H1',
    quantity_in_stock: stock,
    reorder_level: 10,
    unit_price: price,
  }
}

const augmentin = { id: 'aug', name: 'Augmentin', schedule: 'H1' }

describe('picking and merging lines', () => {
  it('takes the first listed batch with stock whose expiry day has not begun', () => {
    const stock = [
      batch('empty', 'aug', 0),
      batch('today', 'aug', 5, TODAY),
      batch('first', 'aug', 3),
      batch('second', 'aug', 9),
    ]
    const result = addDrug([], stock, augmentin, TODAY)
    expect(result.ok && result.lines.map((l) => [l.inventoryId, l.quantity, l.unitPrice])).toEqual([
      ['first', 1, 12.5],
    ])
    expect(result.ok && result.lines[0]!.batchText).toBe('Batch B-first, Exp 2027-01-01')
  })

  it('refuses a drug with no sellable batch', () => {
    const stock = [batch('empty', 'aug', 0), batch('old', 'aug', 4, '2026-03-01')]
    expect(addDrug([], stock, augmentin, TODAY)).toEqual({
      ok: false,
      error: 'No stock available for Augmentin',
    })
  })

  it('choosing a drug three times on a batch of 2 leaves one line of 2', () => {
    const stock = [batch('b', 'aug', 2)]
    let lines: CartLine[] = []
    for (let i = 0; i < 3; i++) {
      const result = addDrug(lines, stock, augmentin, TODAY)
      if (result.ok) lines = result.lines
    }
    expect(lines.map((l) => l.quantity)).toEqual([2])
  })
})

describe('quantities and totals', () => {
  it.each([
    [null, 5, 1],
    ['', 5, 1],
    [0, 5, 1],
    [7, 5, 5],
    [3, 5, 3],
    [2.7, 5, 2],
  ])('typed %j with %i in stock counts as %i', (typed, max, expected) => {
    expect(clampQuantity(typed, max)).toBe(expected)
  })

  it('shows a line of 3 at 12.5 as ₹37.50 and never NaN for a cleared quantity', () => {
    expect(formatMoney(lineTotal({ quantity: 3, unitPrice: 12.5 }))).toBe('₹37.50')
    const cleared = { quantity: null as unknown as number, unitPrice: 12.5 }
    expect(formatMoney(cartTotal([cleared, { quantity: 2, unitPrice: 0.1 }]))).toBe('₹12.70')
  })

  it('adds in paise', () => {
    expect(
      cartTotal([
        { quantity: 1, unitPrice: 0.1 },
        { quantity: 1, unitPrice: 0.2 },
      ]),
    ).toBe(0.3)
  })
})

describe('completing a sale', () => {
  const h1: CartLine = {
    inventoryId: 'b1',
    drugCatalogId: 'aug',
    drugName: 'Augmentin',
    scheduleClass: 'H1',
    quantity: 2,
    unitPrice: 20,
    maxQuantity: 5,
    batchText: '',
  }
  const otc: CartLine = { ...h1, inventoryId: 'b2', scheduleClass: 'OTC' }
  const base = { mode: 'WALKIN' as const, patientId: '', walkinName: 'Ravi', doctorName: '' }

  it.each([
    [{ ...base, mode: 'REGISTERED' as const, lines: [h1] }, 'Please select a patient'],
    [{ ...base, walkinName: '  ', lines: [h1] }, 'Walk-in name is required'],
    [{ ...base, lines: [h1] }, 'Doctor name is required for scheduled drugs'],
    [{ ...base, lines: [otc] }, null],
    [{ ...base, mode: 'REGISTERED' as const, patientId: 'p1', lines: [h1] }, null],
    [{ ...base, doctorName: 'Dr. Rao', lines: [] }, 'Cart is empty'],
  ])('%#: %j', (form, expected) => {
    expect(saleError(form)).toBe(expected)
  })

  it('sends the patient or the walk-in name, never both', () => {
    const registered = saleBody({ ...base, mode: 'REGISTERED', patientId: 'p1', lines: [h1] })
    expect(registered).toEqual({
      patientId: 'p1',
      items: [
        {
          inventoryId: 'b1',
          quantity: 2,
          unitPrice: 20,
          drugName: 'Augmentin',
          scheduleClass: 'H1',
        },
      ],
    })
    const walkin = saleBody({ ...base, doctorName: ' Dr. Rao ', lines: [h1] })
    expect(walkin.walkinName).toBe('Ravi')
    expect(walkin.walkinDoctorName).toBe('Dr. Rao')
    expect(walkin.patientId).toBeUndefined()
  })
})
