import { onMounted, onScopeDispose, ref, watch } from 'vue'
import { watchStream } from '@/core/api/event-stream'
import { useAuthStore } from '@/core/auth/store'
import { createLatest, isAbortError } from '@/core/api/latest'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { ALL_QUEUES_STREAM_PATH, countVisits } from '../api'
import { RELOAD_ACTIONS } from '../queue/queue-rules'
import type { QueueEvent } from '../types'

export interface ClinicFigures {
  arrived: number | null
  waiting: number | null
  completed: number | null
}

/**
 * Today's figures (the facility's day) from the server's visit list, following the clinic-wide
 * queue stream (shared with "Today's Queue") and reloaded whenever the clinic tab changes. A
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
    const date = 'today'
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

  let stopStream: (() => void) | null = null
  onMounted(() => {
    void load()
    if (!useAuthStore().token) return
    stopStream = watchStream(ALL_QUEUES_STREAM_PATH, {
      onEvent(_type, data) {
        if (RELOAD_ACTIONS.has((data as QueueEvent | null)?.action ?? '')) void load()
      },
      onReconnect: () => void load(),
    })
  })
  onScopeDispose(() => {
    stopStream?.()
    latest.cancel()
  })
  watch(() => tabs.activeTabId, load)
  return { figures, load }
}
