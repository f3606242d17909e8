import { getCurrentInstance, onBeforeUnmount, ref, type Ref } from 'vue'
import { createLatest, isAbortError } from '@/core/api/latest'
import type { PatientSummary } from './types'

/** Answers the rows for a text; a rejection leaves the rows as they were. */
export type RowsFetcher<Row = PatientSummary> = (q: string, signal: AbortSignal) => Promise<Row[]>

export interface SearchHooks {
  /** A search answered (a screen clears the failure it showed). */
  onAnswer?: () => void
  /** A search failed (not when cancelled); the diagnostic is written to the console as well. */
  onError?: (error: unknown) => void
}

export const SEARCH_DELAY_MS = 300

/**
 * The one search-as-you-type of the client (patients at the desk, the pickers, admission): it
 * waits 300 ms after the last keystroke. Only the newest request's answer is applied; a failed
 * request leaves the rows as they were and writes `diagnostic` to the console. `searched` says
 * the current text has had its answer (so "nothing found" is never shown before it).
 */
export function useDebouncedSearch<Row = PatientSummary>(
  fetchRows: RowsFetcher<Row>,
  diagnostic: string,
  hooks: SearchHooks = {},
) {
  // --- state
  const text = ref('')
  const results = ref([]) as Ref<Row[]>
  const searching = ref(false)
  const searched = ref(false)
  const latest = createLatest()
  let timer: ReturnType<typeof setTimeout> | undefined

  // --- actions
  async function run() {
    const q = text.value
    if (q.trim() === '') {
      latest.cancel()
      searching.value = false
      searched.value = false
      results.value = []
      return
    }
    const ticket = latest.begin()
    searching.value = true
    try {
      const rows = await fetchRows(q, ticket.signal)
      if (!ticket.current) return
      results.value = rows
      searched.value = true
      hooks.onAnswer?.()
    } catch (error) {
      if (isAbortError(error)) return
      console.error(diagnostic, error)
      hooks.onError?.(error)
    } finally {
      if (ticket.current) searching.value = false
    }
  }

  /** Each change restarts the wait. */
  function setText(value: string) {
    text.value = value
    searched.value = false
    cancelPending()
    timer = setTimeout(() => void run(), SEARCH_DELAY_MS)
  }

  /** Searches the current text at once (a retry after a failure). */
  function searchNow() {
    cancelPending()
    return run()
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
    searched.value = false
  }

  if (getCurrentInstance()) {
    onBeforeUnmount(() => {
      cancelPending()
      latest.cancel()
    })
  }

  return { text, results, searching, searched, setText, searchNow, cancelPending, clear }
}
