import { describe, expect, it } from 'vitest'
import type { Prescription, PrescriptionLine, StockBatch } from '../types'
import { cartFromPrescription } from './fill-cart'

const batch = (id: string, drug: string, expiry: string, stock: number): StockBatch => ({
  id,
  drug_catalog_id: drug,
  drug_name: drug,
  generic_name: '',
  batch_number: id.toUpperCase(),
  expiry_date: expiry,
  schedule_class: drug === 'mox' ? 'H' : null,
  quantity_in_stock: stock,
  reorder_level: 10,
  unit_price: '2.50',
})

const line = (over: Partial<PrescriptionLine>): PrescriptionLine => ({
  line_no: 1,
  drug_id: 'mox',
  drug_name: 'Mox',
  dosage: '500mg',
  frequency: '1-0-1',
  duration: '5 Days',
  instructions: '',
  quantity: 10,
  dispensed: 0,
  remaining: 10,
  done: false,
  ...over,
})

const rx = (items: PrescriptionLine[]): Prescription => ({
  id: 'rx',
  status: 'PENDING',
  patient_id: 'p',
  patient_name: 'Asha Rao',
  mrn: 'VK-000001',
  visit_id: 'v',
  doctor_name: 'Rahul Mehta',
  created_at: '2026-03-01T04:00:00Z',
  items,
})

describe('filling the cart from a prescription', () => {
  const today = '2026-03-01'
  it('takes the earliest-expiring batches the facility may still sell, then the next', () => {
    const batches = [
      batch('late', 'mox', '2027-01-01', 50),
      batch('expired', 'mox', '2026-03-01', 50), // its expiry day has begun
      batch('soon', 'mox', '2026-06-01', 4),
    ]
    const filled = cartFromPrescription(rx([line({})]), batches, today)
    expect(filled.lines.map((l) => [l.inventoryId, l.quantity])).toEqual([
      ['soon', 4],
      ['late', 6],
    ])
    expect(filled.lines[0]?.scheduleClass).toBe('H')
    expect(filled.short).toEqual([])
  })

  it('fills what is left, asks what cannot be computed and names what is missing', () => {
    const filled = cartFromPrescription(
      rx([
        line({ remaining: 3, dispensed: 7 }),
        line({
          line_no: 2,
          drug_id: 'inhaler',
          drug_name: 'Asthalin',
          quantity: null,
          remaining: null,
        }),
        line({ line_no: 3, drug_id: null, drug_name: 'Home remedy' }),
        line({ line_no: 4, drug_id: 'dolo', drug_name: 'Dolo 650', done: true, remaining: 0 }),
        line({ line_no: 5, drug_id: 'none', drug_name: 'Warf 5', remaining: 30 }),
      ]),
      [batch('m1', 'mox', '2027-01-01', 50), batch('i1', 'inhaler', '2027-01-01', 5)],
      today,
    )
    expect(filled.lines.map((l) => [l.drugName, l.quantity])).toEqual([
      ['Mox', 3],
      ['Asthalin', 1],
    ])
    expect(filled.asked).toEqual(['Asthalin'])
    expect(filled.notStocked).toEqual(['Home remedy'])
    expect(filled.short).toEqual(['Warf 5 (30 short)'])
  })
})
