import { describe, expect, it } from 'vitest'
import {
  catalogRange,
  emptyTestForm,
  formFromTest,
  groupBySampleType,
  payerLabel,
  pricesPayload,
  pricesWithBase,
  readyForSignoff,
  resultText,
  resultPayload,
  savedMessage,
  testFormError,
  testPayload,
  worklistRange,
} from './lab-rules'
import type { CatalogTest, LabSample, SampleTest } from './types'

const ref = (min: number | null, max: number | null, text = '', unit = 'mg/dL'): SampleTest => ({
  test_id: 't',
  test_name: 'Glucose',
  status: 'COLLECTED',
  reference_range_min: min,
  reference_range_max: max,
  reference_range_text: text,
  unit,
})

describe('reference ranges', () => {
  it.each([
    ['both bounds', ref(70, 110), '70 - 110 mg/dL', '70 - 110'],
    ['lower bound only', ref(70, null), '70 - * mg/dL', '70 - '],
    ['upper bound only', ref(null, 200), '* - 200 mg/dL', '-'],
    ['a zero bound is a bound', ref(0, 5), '0 - 5 mg/dL', '0 - 5'],
    ['text wins over bounds', ref(1, 2, 'Negative', ''), 'Negative', '1 - 2'],
    ['text with a unit', ref(null, null, 'Nil', 'mg'), 'Nil mg', 'Nil'],
    ['neither', ref(null, null, '', 'mg/dL'), '-', '-'],
  ])('%s', (_, test, worklist, catalogue) => {
    expect(worklistRange(test)).toBe(worklist)
    expect(catalogRange(test)).toBe(catalogue)
  })
})

describe('result payload', () => {
  it.each([
    [{ numeric: 0, text: '' }, { resultNumeric: 0 }],
    [{ numeric: null, text: 'Positive' }, { resultValue: 'Positive' }],
    [
      { numeric: 5.4, text: ' trace ' },
      { resultNumeric: 5.4, resultValue: 'trace' },
    ],
    [{ numeric: null, text: '   ' }, null],
    [{ numeric: null, text: '' }, null],
  ])('%j sends %j', (entry, body) => {
    expect(resultPayload(entry)).toEqual(body)
  })

  it('reports the flag that came back', () => {
    expect(savedMessage('H')).toBe('Saved — Abnormal flag: H')
    expect(savedMessage('')).toBe('Result saved.')
    expect(savedMessage(undefined)).toBe('Result saved.')
  })
})

describe('result shown for sign-off', () => {
  it.each([
    [{ result_numeric: 112, unit: 'U/L' }, '112 U/L'],
    [{ result_numeric: 0, unit: 'mg/dL' }, '0 mg/dL'],
    [{ result_value: 'Icteric sample', unit: 'mg/dL' }, 'Icteric sample'],
    [{ result_numeric: 5.2, result_value: 'repeat', unit: 'mmol/L' }, '5.2 mmol/L repeat'],
    [{ result_value: '', unit: 'mg/dL' }, '-'],
  ])('%o reads %s', (result, text) => {
    expect(resultText(result)).toBe(text)
  })
})

describe('sign-off filter', () => {
  const sample = (id: string, statuses: string[]): LabSample => ({
    sample_id: id,
    barcode: id,
    first_name: 'A',
    last_name: 'B',
    sample_type: 'Serum',
    collected_at: '2026-03-05T08:00:00Z',
    tests: statuses.map((status, i) => ({ ...ref(1, 2), test_id: `t${i}`, status })),
  })

  it('keeps, in order, only samples whose every test is completed', () => {
    const list = [
      sample('a', ['COMPLETED', 'COMPLETED']),
      sample('b', ['COMPLETED', 'COLLECTED']),
      sample('c', []),
      sample('d', ['COMPLETED']),
    ]
    expect(readyForSignoff(list).map((s) => s.sample_id)).toEqual(['a', 'c', 'd'])
  })
})

describe('test form', () => {
  const stored: CatalogTest = {
    id: 'x',
    test_code: 'HBSAG',
    test_name: 'HBsAg',
    department: 'Serology',
    sample_type: 'Serum',
    reference_range_min: null,
    reference_range_max: null,
    reference_range_text: 'Non-Reactive',
    unit: '',
    price: '350.00',
  }

  it('reads a stored text reference as a text test with a numeric price', () => {
    const form = formFromTest(stored)
    expect(form.refType).toBe('text')
    expect(form.price).toBe(350)
  })

  it('sends only the kind of reference chosen', () => {
    const numeric = {
      ...emptyTestForm(),
      refType: 'numeric' as const,
      referenceRangeText: 'x',
      referenceRangeMin: 1,
    }
    expect(testPayload(numeric)).toMatchObject({ referenceRangeText: '', referenceRangeMin: 1 })
    const text = { ...numeric, refType: 'text' as const, referenceRangeMax: 4 }
    expect(testPayload(text)).toMatchObject({
      referenceRangeMin: null,
      referenceRangeMax: null,
      referenceRangeText: 'x',
    })
    expect(testPayload(emptyTestForm()).id).toBe('')
  })

  it.each([
    [{ testCode: ' ', testName: 'Glucose' }, 'Please enter a test code and name.'],
    [
      { testCode: 'GLU', testName: 'Glucose', referenceRangeMin: 5, referenceRangeMax: 1 },
      'Ref Min cannot be greater than Ref Max.',
    ],
    [{ testCode: 'GLU', testName: 'Glucose', referenceRangeMin: 5, referenceRangeMax: 5 }, null],
  ])('%j: %s', (change, error) => {
    expect(testFormError({ ...emptyTestForm(), ...change })).toBe(error)
  })
})

describe('payer prices', () => {
  it('labels payer types and fills missing ones with the base price', () => {
    expect(['GENERAL', 'GOVT_SCHEME'].map(payerLabel)).toEqual(['General', 'Govt Scheme'])
    const prices = pricesWithBase(250, [
      { payer_type: 'INSURANCE', price: '300' },
      { payer_type: 'OTHER', price: 1 },
    ])
    expect(pricesPayload(prices)).toEqual([
      { payer_type: 'GENERAL', price: 250 },
      { payer_type: 'CORPORATE', price: 250 },
      { payer_type: 'INSURANCE', price: 300 },
      { payer_type: 'GOVT_SCHEME', price: 250 },
    ])
  })
})

describe('accession groups', () => {
  it('gathers an order’s tests by sample type in first-seen order', () => {
    const groups = groupBySampleType([
      { test_name: 'Glucose', sample_type: 'Plasma' },
      { test_name: 'TSH', sample_type: 'Serum' },
      { test_name: 'HbA1c', sample_type: 'Plasma' },
    ])
    expect(groups).toEqual([
      { sampleType: 'Plasma', tests: ['Glucose', 'HbA1c'] },
      { sampleType: 'Serum', tests: ['TSH'] },
    ])
  })
})
