import { getCurrentInstance, onBeforeUnmount, ref } from 'vue'
import { createLatest, isAbortError } from '@/core/api/latest'
import type { PatientSummary } from './types'

/** Answers the rows for a text; a rejection leaves the rows as they were. */
export type RowsFetcher = (q: string, signal: AbortSignal) => Promise<PatientSummary[]>

export const SEARCH_DELAY_MS = 300

/**
 * A patient search that waits 300 ms after the last keystroke. Only the newest request's answer is
 * applied; a failed request leaves the rows as they were and writes `diagnostic` to the console.
 */
export function useDebouncedSearch(fetchRows: RowsFetcher, diagnostic: string) {
  // --- state
  const text = ref('')
  const results = ref<PatientSummary[]>([])
  const searching = ref(false)
  const latest = createLatest()
  let timer: ReturnType<typeof setTimeout> | undefined

  // --- actions
  async function run() {
    const q = text.value
    if (q.trim() === '') {
      latest.cancel()
      searching.value = false
      results.value = []
      return
    }
    const ticket = latest.begin()
    searching.value = true
    try {
      const rows = await fetchRows(q, ticket.signal)
      if (ticket.current) results.value = rows
    } catch (error) {
      if (!isAbortError(error)) console.error(diagnostic, error)
    } finally {
      if (ticket.current) searching.value = false
    }
  }

  /** Each change restarts the wait. */
  function setText(value: string) {
    text.value = value
    cancelPending()
    timer = setTimeout(() => void run(), SEARCH_DELAY_MS)
  }

  function cancelPending() {
    if (timer !== undefined) clearTimeout(timer)
    timer = undefined
  }

  function clear() {
    cancelPending()
    latest.cancel()
    text.value = ''
    results.value = []
    searching.value = false
  }

  if (getCurrentInstance()) {
    onBeforeUnmount(() => {
      cancelPending()
      latest.cancel()
    })
  }

  return { text, results, searching, setText, cancelPending, clear }
}
