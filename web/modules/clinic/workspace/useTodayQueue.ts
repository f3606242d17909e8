import { computed, onMounted, onScopeDispose, ref, watch } from 'vue'
import { watchStream } from '@/core/api/event-stream'
import { useAuthStore } from '@/core/auth/store'
import { createLatest, isAbortError } from '@/core/api/latest'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { ALL_QUEUES_STREAM_PATH, fetchTodayVisits } from '../api'
import { RELOAD_ACTIONS } from '../queue/queue-rules'
import type { QueueEvent, TodayVisit } from '../types'

const LIVE = new Set(['WAITING', 'IN_PROGRESS'])

export function visitName(visit: Pick<TodayVisit, 'first_name' | 'last_name'>): string {
  return [visit.first_name, visit.last_name].filter(Boolean).join(' ')
}

/** Matches name, MRN or token number, ignoring case. */
export function matchesVisit(visit: TodayVisit, text: string): boolean {
  const needle = text.trim().toLowerCase()
  if (!needle) return true
  return [visitName(visit), visit.mrn ?? '', String(visit.token_number ?? '')].some((field) =>
    field.toLowerCase().includes(needle),
  )
}

/**
 * Today's live visits of every department. It follows the queue's live stream (all
 * departments at once) as the board does, and reloads whenever the clinic tab changes.
 */
export function useTodayQueue() {
  const visits = ref<TodayVisit[]>([])
  const text = ref('')
  const loaded = ref(false)
  const failed = ref(false)
  const tabs = useModuleTabs('opd')
  const latest = createLatest()

  const shown = computed(() => visits.value.filter((v) => matchesVisit(v, text.value)))

  async function load() {
    const ticket = latest.begin()
    try {
      const today = await fetchTodayVisits(ticket.signal)
      if (!ticket.current) return
      failed.value = false
      visits.value = today.filter((v) => LIVE.has(v.visit_status))
      loaded.value = true
    } catch (error) {
      if (isAbortError(error)) return
      failed.value = true
      loaded.value = true
      console.error("[Velkor] Failed to load today's queue", error)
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
      onError: () => void load(),
      onReconnect: () => void load(),
    })
  })
  onScopeDispose(() => {
    stopStream?.()
    latest.cancel()
  })
  watch(() => tabs.activeTabId, load)
  return { visits, shown, text, loaded, failed, load }
}
