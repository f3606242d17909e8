import { onMounted, ref, watch } from 'vue'
import { todayLocal } from '@/core/format/dates'
import { createLatest, isAbortError } from '@/core/api/latest'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { countVisits } from '../api'

export interface DayFigures {
  visits: number | null
  waiting: number | null
}

/**
 * Today's figures from the server's visit list. A figure that cannot be read is null and is left
 * off the panel rather than shown as a guess. Reloaded whenever the reception tab changes, so
 * visits started from a tab are counted when the user comes back.
 */
export function useDaySummary() {
  const figures = ref<DayFigures>({ visits: null, waiting: null })
  const tabs = useModuleTabs('reception')
  const latest = createLatest()

  /** A figure the server would not give is null; a cancelled load rejects. */
  async function count(date: string, signal: AbortSignal, status?: string) {
    try {
      return await countVisits({ date, status }, signal)
    } catch (error) {
      if (isAbortError(error)) throw error
      console.error('[Velkor] Failed to load the day summary', error)
      return null
    }
  }

  async function load() {
    const ticket = latest.begin()
    const date = todayLocal()
    try {
      const [visits, waiting] = await Promise.all([
        count(date, ticket.signal),
        count(date, ticket.signal, 'WAITING'),
      ])
      if (ticket.current) figures.value = { visits, waiting }
    } catch (error) {
      if (!isAbortError(error)) console.error('[Velkor] Failed to load the day summary', error)
    }
  }

  onMounted(load)
  watch(() => tabs.activeTabId, load)
  return { figures, load }
}
