// The laboratory's display and payload rules, free of Vue so they are tested alone.
import { parseMoney } from '@/core/format/format'
import {
  PAYER_TYPES,
  type CatalogTest,
  type LabSample,
  type PayerPrice,
  type PayerType,
  type PendingTest,
  type ResultBody,
  type SampleTest,
  type TestForm,
} from './types'

const shown = (value: number | null | undefined) => (value == null ? '' : String(value))

/**
 * The catalogue's "Ref. Range" (the unit is shown beside it): without a lower bound the text
 * reference, else "-"; with one, the bounds joined by " - " (a missing upper bound left empty).
 */
export function catalogRange(
  test: Pick<CatalogTest, 'reference_range_min' | 'reference_range_max' | 'reference_range_text'>,
): string {
  if (test.reference_range_min == null) {
    return test.reference_range_text !== '' ? test.reference_range_text : '-'
  }
  return `${shown(test.reference_range_min)} - ${shown(test.reference_range_max)}`
}

/**
 * The worklist's "Reference Range": a text reference wins; else the bounds with "*" for an open
 * one; "-" when the test has neither. The unit follows after a space.
 */
export function worklistRange(test: SampleTest): string {
  const unit = test.unit ? ` ${test.unit}` : ''
  if (test.reference_range_text) return `${test.reference_range_text}${unit}`
  if (test.reference_range_min != null || test.reference_range_max != null) {
    const low = test.reference_range_min ?? '*'
    const high = test.reference_range_max ?? '*'
    return `${low} - ${high}${unit}`
  }
  return '-'
}

/**
 * A result as the sign-off card shows it: a number carries the test's unit, a text result stands
 * alone ("Icteric sample", never "Icteric sample mg/dL"); "-" before any result.
 */
export function resultText(
  test: Pick<SampleTest, 'result_numeric' | 'result_value' | 'unit'>,
): string {
  const numeric =
    test.result_numeric == null ? '' : `${test.result_numeric} ${test.unit ?? ''}`.trim()
  const parts = [numeric, test.result_value ?? ''].filter((part) => part !== '')
  return parts.length > 0 ? parts.join(' ') : '-'
}

/** "General", "Govt Scheme": the key's underscores as spaces, each word capitalised. */
export function payerLabel(key: string): string {
  return key
    .toLowerCase()
    .split('_')
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ')
}

export function emptyTestForm(): TestForm {
  return {
    id: '',
    testCode: '',
    testName: '',
    department: 'Biochemistry',
    sampleType: 'Serum',
    refType: 'numeric',
    referenceRangeMin: null,
    referenceRangeMax: null,
    referenceRangeText: '',
    unit: '',
    price: 0,
  }
}

export function formFromTest(test: CatalogTest): TestForm {
  return {
    id: test.id,
    testCode: test.test_code,
    testName: test.test_name,
    department: test.department,
    sampleType: test.sample_type,
    refType: test.reference_range_text ? 'text' : 'numeric',
    referenceRangeMin: test.reference_range_min,
    referenceRangeMax: test.reference_range_max,
    referenceRangeText: test.reference_range_text ?? '',
    unit: test.unit ?? '',
    price: parseMoney(test.price),
  }
}

/** The form as it is sent: a numeric range drops the text, a text reference drops the bounds. */
export function testPayload(form: TestForm): TestForm {
  const copy = { ...form }
  if (copy.refType === 'numeric') copy.referenceRangeText = ''
  else {
    copy.referenceRangeMin = null
    copy.referenceRangeMax = null
  }
  return copy
}

/** The form's own check before anything is sent; null when it may be sent. */
export function testFormError(form: TestForm): string | null {
  if (form.testCode.trim() === '' || form.testName.trim() === '') {
    return 'Please enter a test code and name.'
  }
  if (
    form.refType === 'numeric' &&
    form.referenceRangeMin != null &&
    form.referenceRangeMax != null &&
    form.referenceRangeMin > form.referenceRangeMax
  ) {
    return 'Ref Min cannot be greater than Ref Max.'
  }
  return null
}

/** Every payer type at the base price, replaced by the stored price where there is one. */
export function pricesWithBase(
  base: number,
  stored: readonly PayerPrice[],
): Record<PayerType, number> {
  const prices = Object.fromEntries(PAYER_TYPES.map((p) => [p, base])) as Record<PayerType, number>
  for (const entry of stored) {
    if ((PAYER_TYPES as readonly string[]).includes(entry.payer_type)) {
      prices[entry.payer_type as PayerType] = parseMoney(entry.price)
    }
  }
  return prices
}

export function pricesPayload(prices: Record<PayerType, number>): PayerPrice[] {
  return PAYER_TYPES.map((payer_type) => ({ payer_type, price: prices[payer_type] }))
}

export interface SampleGroup {
  sampleType: string
  tests: string[]
}

/** An order's pending tests by sample type, in the order the types first appear. */
export function groupBySampleType(tests: readonly PendingTest[]): SampleGroup[] {
  const groups: SampleGroup[] = []
  for (const test of tests) {
    let group = groups.find((g) => g.sampleType === test.sample_type)
    if (!group) {
      group = { sampleType: test.sample_type, tests: [] }
      groups.push(group)
    }
    group.tests.push(test.test_name)
  }
  return groups
}

export interface ResultEntry {
  numeric: number | null
  text: string
}

/** One worklist row's save: its busy mark and its messages. */
export interface RowState {
  saving: boolean
  error: string
  success: string
}

/** What a result sends: a number (0 included) and a text, each left out when not entered. */
export function resultPayload(entry: ResultEntry): ResultBody | null {
  const body: ResultBody = {}
  if (entry.numeric !== null && Number.isFinite(entry.numeric)) body.resultNumeric = entry.numeric
  if (entry.text.trim() !== '') body.resultValue = entry.text.trim()
  return Object.keys(body).length === 0 ? null : body
}

export function savedMessage(flag: string | null | undefined): string {
  return flag ? `Saved — Abnormal flag: ${flag}` : 'Result saved.'
}

/** Samples ready for sign-off: every test has its result (a sample without tests counts). */
export function readyForSignoff(samples: readonly LabSample[]): LabSample[] {
  return samples.filter((s) => (s.tests ?? []).every((t) => t.status === 'COMPLETED'))
}

export const entryKey = (sampleId: string, testId: string) => `${sampleId}__${testId}`
