import { describe, expect, it } from 'vitest'
import {
  admissionBody,
  ageFromDob,
  bedCounts,
  bedLabel,
  bloodPressure,
  canDischarge,
  canTransfer,
  emptyAdmission,
  filterAdmissions,
  freeBeds,
  localToUtc,
  occupancyPercent,
  registerDefaults,
  stayDay,
  transferProblem,
} from './inpatient-rules'
import { orderBody, orderReady, emptyOrderForm } from './census/census-forms'
import { isBedMapUpdate } from './workspace/ward-board'
import type { Admission, BedMap, MapBed } from './types'

const beds = (prefix: string, statuses: string[]): MapBed[] =>
  statuses.map((status, i) => ({ id: `${prefix}${i}`, bed_number: `${prefix}-${i}`, status }))

describe('occupancy', () => {
  it('counts every ward and rounds halves up', () => {
    const map: BedMap = {
      wards: [
        {
          id: 'a',
          name: 'A',
          beds: beds('A', [...Array(5).fill('OCCUPIED'), ...Array(5).fill('AVAILABLE')]),
        },
        {
          id: 'b',
          name: 'B',
          beds: beds('B', [
            'OCCUPIED',
            'OCCUPIED',
            'AVAILABLE',
            'AVAILABLE',
            'AVAILABLE',
            'AVAILABLE',
            'CLEANING',
            'CLEANING',
          ]),
        },
        { id: 'c', name: 'C', beds: beds('C', ['MAINTENANCE', 'RESERVED']) },
      ],
    }
    const counts = bedCounts(map)
    expect(counts).toEqual({ total: 20, occupied: 7, available: 9, cleaning: 2 })
    expect(occupancyPercent(counts.occupied, counts.total)).toBe(35)
  })

  it.each([
    [1, 8, 13],
    [0, 0, 0],
    [3, 8, 38],
    [8, 8, 100],
  ])('%i of %i beds is %i%%', (occupied, total, percent) => {
    expect(occupancyPercent(occupied, total)).toBe(percent)
  })

  it('tolerates a map without wards or beds', () => {
    expect(bedCounts(null).total).toBe(0)
    expect(
      bedCounts({ wards: [{ id: 'x', name: 'X', beds: undefined as unknown as MapBed[] }] }).total,
    ).toBe(0)
  })
})

describe('ages and stays', () => {
  const now = Date.UTC(2026, 2, 15, 12)
  it.each([
    ['1990-03-15', 36],
    ['1990-03-16', 35],
    ['2026-03-01', 0],
    [null, null],
    ['not a date', null],
  ])('born %s is %s', (dob, age) => {
    expect(ageFromDob(dob, now)).toBe(age)
  })

  it.each([
    [0, 1],
    [null, 1],
    [undefined, 1],
    [4, 4],
  ])('length of stay %s is day %i', (los, day) => {
    expect(stayDay(los)).toBe(day)
  })
})

describe('the admitted-patients filter', () => {
  const rows = [
    { id: '1', first_name: 'Asha', last_name: 'Kale', uhid: 'MRN-7', ward_name: 'ICU' },
    {
      id: '2',
      first_name: 'Ravi',
      last_name: null,
      uhid: null,
      mrn: 'MRN-9',
      ward_name: 'General Ward B',
    },
    { id: '3', first_name: null, last_name: 'आनंद', ward_name: null },
  ] as Admission[]
  it.each([
    ['', ['1', '2', '3']],
    ['  icu ', ['1']],
    ['WARD b', ['2']],
    ['mrn-9', ['2']],
    ['आनंद', ['3']],
    ['zzz', []],
  ])('"%s" shows %j', (text, ids) => {
    expect(filterAdmissions(rows, text).map((r) => r.id)).toEqual(ids)
  })
})

describe('beds and transfers', () => {
  it('offers only available beds', () => {
    const ward = {
      id: 'w',
      name: 'W',
      beds: beds('W', ['AVAILABLE', 'OCCUPIED', 'CLEANING', 'AVAILABLE']),
    }
    expect(freeBeds(ward).map((b) => b.bed_number)).toEqual(['W-0', 'W-3'])
    expect(freeBeds(undefined)).toEqual([])
  })

  it('needs a ward and a bed', () => {
    expect(transferProblem('w', '')).toBe('Please select a destination ward and bed.')
    expect(transferProblem('', 'b')).toBe('Please select a destination ward and bed.')
    expect(transferProblem('w', 'b')).toBeNull()
  })

  it.each([
    ['NURSE', 'ACTIVE', true, false],
    ['DOCTOR', 'ACTIVE', true, true],
    ['RECEPTIONIST', 'ACTIVE', false, false],
    ['ADMIN', 'DISCHARGED', false, false],
  ] as const)(
    '%s on an %s stay: transfer %s, discharge %s',
    (role, status, transfer, discharge) => {
      expect(canTransfer(role, status)).toBe(transfer)
      expect(canDischarge(role, status)).toBe(discharge)
    },
  )

  it('labels a bed with its rent to two decimals, whatever form the rent takes', () => {
    expect(bedLabel({ bed_number: 'G-1', bed_type: 'STANDARD', daily_rent: '850' })).toBe(
      'G-1 (STANDARD) - ₹850.00/day',
    )
    expect(bedLabel({ bed_number: 'G-2', daily_rent: undefined })).toBe('G-2 () - ₹0.00/day')
  })
})

describe('admission body', () => {
  it('sends notes, not a referral doctor, for a walk-in; no MLC reference while MLC is off', () => {
    const form = {
      ...emptyAdmission(),
      referral_type: 'WALK_IN',
      referred_by_doctor_name: 'Came alone',
      referral_doctor_id: 'refdoc-1',
      mlc_reference: 'MLC-9',
    }
    const body = admissionBody(form)
    expect(body.referred_by_doctor_name).toBe('Came alone')
    expect(body).not.toHaveProperty('referral_doctor_id')
    expect(body).not.toHaveProperty('mlc_reference')
  })

  it('sends the registered doctor for an external referral, and the reference with MLC on', () => {
    const body = admissionBody({
      ...emptyAdmission(),
      referral_type: 'EXTERNAL_DOCTOR',
      referral_doctor_id: 'refdoc-1',
      referred_by_doctor_name: 'typed before switching',
      mlc_case: true,
      mlc_reference: 'MLC-9',
    })
    expect(body.referral_doctor_id).toBe('refdoc-1')
    expect(body).not.toHaveProperty('referred_by_doctor_name')
    expect(body.mlc_reference).toBe('MLC-9')
  })
})

describe('dates the ward sends', () => {
  it('turns a local schedule into an instant in UTC', () => {
    const utc = localToUtc('2026-03-01T09:00')
    // Read back in local time it is the same wall-clock time, whatever the zone.
    const back = new Date(utc ?? '')
    expect([back.getHours(), back.getMinutes(), back.getDate()]).toEqual([9, 0, 1])
    expect(utc?.endsWith('Z')).toBe(true)
    if (process.env.TZ === 'Asia/Kolkata') expect(utc).toBe('2026-03-01T03:30:00.000Z')
    expect(localToUtc('')).toBeUndefined()
  })

  it('opens the register on the first of the month, by the local calendar', () => {
    // 00:30 local on the 1st: in India that is still the previous day in UTC.
    expect(registerDefaults(new Date(2026, 3, 1, 0, 30))).toEqual({
      from: '2026-04-01',
      to: '2026-04-01',
      status: 'ALL',
    })
  })

  it('shows an empty side of the blood pressure as a dash', () => {
    expect(bloodPressure('', '')).toBe('—/—')
    expect(bloodPressure('120', '80')).toBe('120/80')
  })
})

describe('bedside orders', () => {
  it('can be placed once an item or a description is there', () => {
    expect(orderReady({ ...emptyOrderForm(), order_type: 'DIET' })).toBe(false)
    expect(orderReady({ ...emptyOrderForm(), order_type: 'DIET', description: 'soft' })).toBe(true)
  })

  it('sends only the item its type uses and leaves an empty schedule out', () => {
    const lab = orderBody({
      ...emptyOrderForm(),
      order_type: 'LAB',
      item_id: 't1',
      item_name: 'stale',
    })
    expect(lab).toEqual({ order_type: 'LAB', priority: 'ROUTINE', description: '', item_id: 't1' })
    const diet = orderBody({
      ...emptyOrderForm(),
      order_type: 'DIET',
      item_name: ' Soft ',
      scheduled: '2026-03-01T09:00',
    })
    expect(diet.item_name).toBe('Soft')
    expect(diet).not.toHaveProperty('item_id')
    expect(diet.scheduled_at).toBe(localToUtc('2026-03-01T09:00'))
  })
})

describe('bed-map events', () => {
  it.each([
    [{ type: 'BED_MAP_UPDATED' }, true],
    [{ type: 'OTHER' }, false],
    ['not json', false],
    [null, false],
  ])('%j reloads: %s', (data, reloads) => {
    expect(isBedMapUpdate(data)).toBe(reloads)
  })
})
