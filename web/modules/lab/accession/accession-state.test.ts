import { describe, expect, it } from 'vitest'
import { IDLE, nextAccession, type AccessionEvent, type AccessionState } from './accession-state'

const label = (barcode: string) => ({
  barcode,
  patientName: 'Aditi Naidu',
  mrn: 'MRN-7',
  sampleType: 'Serum',
  collectedAt: '2027-01-02T04:00:00.000Z',
})

const run = (events: AccessionEvent[], from: AccessionState = IDLE) =>
  events.reduce(nextAccession, from)

describe('accession of one order', () => {
  it.each<[string, AccessionEvent[], AccessionState]>([
    [
      'succeeds with its barcode',
      [
        { type: 'start', sampleType: 'Serum' },
        { type: 'succeeded', label: label('LAB0000007') },
      ],
      {
        kind: 'done',
        label: label('LAB0000007'),
        message: 'Sample accessioned. Barcode: LAB0000007',
      },
    ],
    [
      'ignores a second start while busy',
      [
        { type: 'start', sampleType: 'Serum' },
        { type: 'start', sampleType: 'Urine' },
      ],
      { kind: 'busy', sampleType: 'Serum' },
    ],
    [
      'keeps its error until the next try',
      [{ type: 'start', sampleType: 'Serum' }, { type: 'failed', error: 'No' }, { type: 'expire' }],
      { kind: 'failed', error: 'No' },
    ],
    [
      'clears the success message when its time is up',
      [
        { type: 'start', sampleType: 'Serum' },
        { type: 'succeeded', label: label('B') },
        { type: 'expire' },
      ],
      IDLE,
    ],
    ['ignores an answer it did not ask for', [{ type: 'succeeded', label: label('B') }], IDLE],
  ])('%s', (_, events, expected) => {
    expect(run(events)).toEqual(expected)
  })

  it('a new try clears the previous error', () => {
    expect(run([{ type: 'start', sampleType: 'Plasma' }], { kind: 'failed', error: 'x' })).toEqual({
      kind: 'busy',
      sampleType: 'Plasma',
    })
  })
})
