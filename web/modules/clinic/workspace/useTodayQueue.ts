import { computed, onMounted, ref, watch } from 'vue'
import { todayLocal } from '@/core/format/dates'
import { createLatest, isAbortError } from '@/core/api/latest'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { fetchTodayVisits } from '../api'
import type { TodayVisit } from '../types'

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

/** Today's live visits of every department, reloaded whenever the clinic tab changes. */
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
      const today = await fetchTodayVisits(todayLocal(), ticket.signal)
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

  onMounted(load)
  watch(() => tabs.activeTabId, load)
  return { visits, shown, text, loaded, failed, load }
}
