// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { consultationFeeText, visitBody, visitSuccessText } from './visit-start-rules'

describe('visit start rules', () => {
  it('leaves the doctor out of the body when none is chosen', () => {
    expect(visitBody('p1', 'd1', '')).toEqual({ patientId: 'p1', departmentId: 'd1' })
    expect(visitBody('p1', 'd1', 'doc')).toEqual({
      patientId: 'p1',
      departmentId: 'd1',
      doctorId: 'doc',
    })
  })

  it('names the token with the hash sign directly before the number', () => {
    expect(visitSuccessText(17)).toBe('Token #17 created successfully.')
  })

  it.each([
    [{ id: 'a', name: 'Mehta', opd_fee: 500 }, 'Consultation Fee: ₹500'],
    [{ id: 'b', name: 'Iyer' }, 'Consultation Fee: ₹0'],
    [{ id: 'c', name: 'Das', opd_fee: null }, 'Consultation Fee: ₹0'],
    [undefined, null],
  ])('fee note for %o is %s', (doctor, text) => {
    expect(consultationFeeText(doctor)).toBe(text)
  })
})
