import { onMounted, ref, watch } from 'vue'
import { todayLocal } from '@/core/format/dates'
import { createLatest, isAbortError } from '@/core/api/latest'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { countVisits } from '../api'

export interface ClinicFigures {
  arrived: number | null
  waiting: number | null
  completed: number | null
}

/**
 * Today's figures from the server's visit list, reloaded whenever the clinic tab changes. A
 * figure that cannot be read is null and is left off the panel rather than shown as a guess.
 */
export function useClinicFigures() {
  const figures = ref<ClinicFigures>({ arrived: null, waiting: null, completed: null })
  const tabs = useModuleTabs('opd')
  const latest = createLatest()

  async function count(date: string, signal: AbortSignal, status?: string) {
    try {
      return await countVisits({ date, status }, signal)
    } catch (error) {
      if (isAbortError(error)) throw error
      return null
    }
  }

  async function load() {
    const ticket = latest.begin()
    const date = todayLocal()
    try {
      const [arrived, waiting, completed] = await Promise.all([
        count(date, ticket.signal),
        count(date, ticket.signal, 'WAITING'),
        count(date, ticket.signal, 'COMPLETED'),
      ])
      if (ticket.current) figures.value = { arrived, waiting, completed }
    } catch (error) {
      if (!isAbortError(error)) console.error('[Velkor] Failed to load the clinic figures', error)
    }
  }

  onMounted(load)
  watch(() => tabs.activeTabId, load)
  return { figures, load }
}
