import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ApiError } from '@/core/api/errors'
import type { PatientSummary } from './types'
import { useDebouncedSearch } from './useDebouncedSearch'

const asha: PatientSummary = { id: '1', first_name: 'Asha', last_name: 'Rao', mrn: 'M1' }
const ravi: PatientSummary = { id: '2', first_name: 'Ravi', last_name: 'Das', mrn: 'M2' }

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('debounced patient search', () => {
  it('sends one request 300 ms after the last keystroke, with the text at that moment', async () => {
    const fetchRows = vi.fn(async (_q: string) => [asha])
    const search = useDebouncedSearch(fetchRows, 'x')
    search.setText('a')
    await vi.advanceTimersByTimeAsync(200)
    search.setText('as')
    await vi.advanceTimersByTimeAsync(299)
    expect(fetchRows).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(fetchRows).toHaveBeenCalledOnce()
    expect(fetchRows.mock.calls[0]?.[0]).toBe('as')
    expect(search.results.value).toEqual([asha])
    expect(search.searching.value).toBe(false)
  })

  it('empties the list for blank text without asking the server', async () => {
    const fetchRows = vi.fn(async () => [asha])
    const search = useDebouncedSearch(fetchRows, 'x')
    search.setText('asha')
    await vi.advanceTimersByTimeAsync(300)
    search.setText('   ')
    await vi.advanceTimersByTimeAsync(300)
    expect(fetchRows).toHaveBeenCalledOnce()
    expect(search.results.value).toEqual([])
  })

  it('applies only the newest answer and keeps rows when a request fails or is refused', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    let releaseOld!: (rows: PatientSummary[]) => void
    const fetchRows = vi
      .fn<(q: string) => Promise<PatientSummary[]>>()
      .mockImplementationOnce(() => new Promise((resolve) => (releaseOld = resolve)))
      .mockResolvedValueOnce([ravi])
      .mockRejectedValueOnce(new TypeError('Failed to fetch'))
      .mockRejectedValueOnce(new ApiError('refused', 500))
    const search = useDebouncedSearch(fetchRows, 'Failed to fetch patients')
    search.setText('as')
    await vi.advanceTimersByTimeAsync(300)
    search.setText('ravi')
    await vi.advanceTimersByTimeAsync(300)
    releaseOld([asha])
    await vi.runAllTimersAsync()
    expect(search.results.value).toEqual([ravi])

    search.setText('ravi d')
    await vi.advanceTimersByTimeAsync(300)
    expect(error).toHaveBeenCalledWith('Failed to fetch patients', expect.any(TypeError))
    search.setText('ravi da')
    await vi.advanceTimersByTimeAsync(300)
    expect(search.results.value).toEqual([ravi])
    expect(search.searching.value).toBe(false)
  })
  it('says when the current text has had its answer, and reports a failure to the screen', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const onError = vi.fn()
    const onAnswer = vi.fn()
    const fetchRows = vi
      .fn<(q: string) => Promise<PatientSummary[]>>()
      .mockRejectedValueOnce(new TypeError('Failed to fetch'))
      .mockResolvedValueOnce([])
    const search = useDebouncedSearch(fetchRows, 'x', { onError, onAnswer })
    search.setText('zz')
    await vi.advanceTimersByTimeAsync(300)
    expect(onError).toHaveBeenCalledWith(expect.any(TypeError))
    expect(search.searched.value).toBe(false)
    await search.searchNow()
    expect(fetchRows).toHaveBeenLastCalledWith('zz', expect.anything())
    expect(onAnswer).toHaveBeenCalledOnce()
    expect(search.searched.value).toBe(true)
    search.setText('zzz')
    expect(search.searched.value).toBe(false)
  })
})
