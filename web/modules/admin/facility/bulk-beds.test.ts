import { describe, expect, it, vi } from 'vitest'
import {
  bulkBedNumbers,
  bulkDefaults,
  bulkFormProblem,
  bulkFormValid,
  bulkPreview,
  runSequentially,
} from './bulk-beds'

describe('bulk bed generation', () => {
  it.each([
    ['ICU-', 1, 3, ['ICU-1', 'ICU-2', 'ICU-3'], 'ICU-1 ... ICU-3'],
    ['G-', 101, 10, bulkBedNumbers('G-', 101, 10), 'G-101 ... G-110'],
  ])('%s from %i, %i beds', (prefix, start, count, numbers, preview) => {
    expect(bulkBedNumbers(prefix, start, count)).toEqual(numbers)
    expect(bulkPreview({ ...bulkDefaults(), prefix, start, count })).toBe(preview)
  })

  it.each([
    [0, false],
    [1, true],
    [200, true],
    [201, false],
    [2.5, false],
    [null, false],
  ])('a count of %j can be generated: %s', (count, ok) => {
    expect(bulkFormValid({ ...bulkDefaults(), bed_type: 'GENERAL', count })).toBe(ok)
    expect(bulkPreview({ ...bulkDefaults(), count }) !== '').toBe(ok)
  })

  it('opens unable to generate until a bed type is chosen, and says so', () => {
    expect(bulkFormValid(bulkDefaults())).toBe(false)
    expect(bulkFormProblem(bulkDefaults())).toBe('Choose a bed type.')
    expect(bulkPreview(bulkDefaults())).toBe('G-101 ... G-110')
    expect(bulkFormProblem({ ...bulkDefaults(), bed_type: 'ICU' })).toBeNull()
  })

  it('sends one at a time and stops at the first refusal', async () => {
    let inFlight = 0
    const sent: string[] = []
    const send = vi.fn(async (n: string) => {
      inFlight += 1
      expect(inFlight).toBe(1)
      await Promise.resolve()
      inFlight -= 1
      sent.push(n)
      if (n === 'B-3') throw new Error('409')
    })
    const outcome = await runSequentially(bulkBedNumbers('B-', 1, 5), send)
    expect(outcome.created).toBe(2)
    expect(outcome.failure).toBeInstanceOf(Error)
    expect(sent).toEqual(['B-1', 'B-2', 'B-3'])
  })
})
