import { onScopeDispose, ref } from 'vue'
import { createLatest, isAbortError } from '@/core/api/latest'
import { searchDrugs } from '../api'
import type { FormularyDrug } from '../types'

export const SEARCH_DELAY_MS = 300
const MIN_LENGTH = 2

/**
 * The formulary search of the prescription: 300 ms after the last key, only the latest answer
 * counts, and only a successful one replaces the results (a failed search keeps them).
 */
export function useDrugSearch() {
  const text = ref('')
  const results = ref<FormularyDrug[]>([])
  const open = ref(false)
  const latest = createLatest()
  let timer: ReturnType<typeof setTimeout> | null = null

  function cancelPending() {
    if (timer) clearTimeout(timer)
    timer = null
  }

  async function run(query: string) {
    const ticket = latest.begin()
    try {
      const drugs = await searchDrugs(query, ticket.signal)
      if (!ticket.current) return
      results.value = drugs
      open.value = results.value.length > 0
    } catch (error) {
      if (!isAbortError(error)) console.warn('[Velkor] Drug search failed', error)
    }
  }

  function setText(value: string) {
    text.value = value
    cancelPending()
    if (value.length < MIN_LENGTH) {
      latest.cancel()
      results.value = []
      open.value = false
      return
    }
    timer = setTimeout(() => void run(value), SEARCH_DELAY_MS)
  }

  function clear() {
    cancelPending()
    latest.cancel()
    text.value = ''
    results.value = []
    open.value = false
  }

  onScopeDispose(clear)
  return { text, results, open, setText, clear }
}
