import { onMounted, ref, watch } from 'vue'
import { createLatest, isAbortError } from '@/core/api/latest'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { fetchFigures, fetchRecentSamples } from '../api'
import type { LabFigures, LabSample } from '../types'

/**
 * The workspace panels' data from the server: the workload figures and the newest samples,
 * reloaded whenever the laboratory's active tab changes (after an accession or a sign-off the
 * user moves on, and the panels catch up). A failed load leaves the figures out, never guesses.
 */
export function useLabWorkspace() {
  const figures = ref<LabFigures | null>(null)
  const samples = ref<LabSample[]>([])
  const loaded = ref(false)
  const failed = ref(false)
  const tabs = useModuleTabs('lab')
  const latest = createLatest()

  async function load() {
    const ticket = latest.begin()
    try {
      const [nextFigures, nextSamples] = await Promise.all([
        fetchFigures(ticket.signal),
        fetchRecentSamples(ticket.signal),
      ])
      if (!ticket.current) return
      figures.value = nextFigures
      samples.value = nextSamples
      failed.value = false
    } catch (error) {
      if (isAbortError(error) || !ticket.current) return
      failed.value = true
      figures.value = null
      console.error('[Velkor] Failed to load the laboratory workload', error)
    } finally {
      if (ticket.current) loaded.value = true
    }
  }

  onMounted(load)
  watch(() => tabs.activeTabId, load)
  return { figures, samples, loaded, failed, load }
}
