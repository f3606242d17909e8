// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { formatMoney } from '@/core/format/format'
import { buildReturn, linesFromDispense, standaloneLine, totalCredit } from './return-lines'

describe('return lines', () => {
  it('offers what the server counts returnable on each line of the first record, from 0', () => {
    const lines = linesFromDispense({
      id: 'd1',
      patient_id: 'p1',
      patient_name: 'A',
      mrn: 'M',
      doctor_name: null,
      total_amount: 0,
      created_at: '',
      items: [
        // A later sale of a batch returned before: 5 returned earlier do not count against it.
        {
          inventory_id: 'b1',
          drug_name: 'Mox',
          quantity: 3,
          returned_quantity: 5,
          returnable: 3,
          unit_price: '8.00',
        },
        { inventory_id: 'b2', drug_name: 'Crocin', quantity: 4, returnable: 1, unit_price: 2 },
      ],
    })
    expect(lines).toEqual([
      { inventoryId: 'b1', drugName: 'Mox', maxQuantity: 3, quantity: 0, unitPrice: 8 },
      { inventoryId: 'b2', drugName: 'Crocin', maxQuantity: 1, quantity: 0, unitPrice: 2 },
    ])
  })

  it('totals 2 × 10.00 and 1 × 5.50 as ₹25.50', () => {
    const lines = [
      { ...standaloneLine(), quantity: 2, unitPrice: 10 },
      { ...standaloneLine(), quantity: 1, unitPrice: 5.5 },
    ]
    expect(formatMoney(totalCredit(lines))).toBe('₹25.50')
  })

  it.each([
    [[{ ...standaloneLine(), quantity: 0 }], 'reason', 'Please select at least one item to return'],
    [[standaloneLine()], '  ', 'Reason for return is required'],
  ])('refuses %#', (lines, reason, error) => {
    expect(buildReturn('STANDALONE', '', reason, lines)).toEqual({ ok: false, error })
  })

  it('sends the patient only from a dispense log, and leaves out lines at 0', () => {
    const lines = [
      { inventoryId: 'b1', drugName: 'Mox', maxQuantity: 5, quantity: 2, unitPrice: 8 },
      { inventoryId: 'b2', drugName: 'Telma', maxQuantity: 5, quantity: 0, unitPrice: 11 },
    ]
    const fromLog = buildReturn('DISPENSE', 'p1', 'Allergy', lines)
    expect(fromLog).toEqual({
      ok: true,
      body: {
        patientId: 'p1',
        reason: 'Allergy',
        items: [{ inventoryId: 'b1', quantity: 2, unitPrice: 8, drugName: 'Mox' }],
      },
    })
    const standalone = buildReturn('STANDALONE', 'p1', 'Allergy', lines)
    expect(standalone.ok && 'patientId' in standalone.body).toBe(false)
  })
})
