import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { errorText } from '@/core/api/errors'
import { watchStream } from '@/core/api/event-stream'
import { createLatest, isAbortError } from '@/core/api/latest'
import { BED_MAP_STREAM, fetchActiveAdmissions, fetchBedMap } from '../api'
import { bedCounts, occupancyPercent } from '../inpatient-rules'
import type { Admission, BedMap } from '../types'

/** True for a bed-map event that asks watchers to reload; anything else is ignored. */
export function isBedMapUpdate(data: unknown): boolean {
  return (data as { type?: unknown } | null)?.type === 'BED_MAP_UPDATED'
}

// The in-patient home's live picture: the bed map and the admitted patients, shared by the
// dashboard and both default panels. One event stream serves them all; each update reloads both,
// and only the newest answer of each is applied.
export const useWardBoard = defineStore('inpatientWardBoard', () => {
  // --- state
  const map = ref<BedMap | null>(null)
  const mapLoaded = ref(false)
  const admissions = ref<Admission[]>([])
  const admissionsLoaded = ref(false)
  const admissionsError = ref<string | null>(null)
  const mapLatest = createLatest()
  const listLatest = createLatest()
  let watchers = 0
  let stopStream: (() => void) | null = null

  // --- computed
  const counts = computed(() => bedCounts(map.value))
  const occupancy = computed(() => occupancyPercent(counts.value.occupied, counts.value.total))

  // --- actions
  async function loadMap() {
    const ticket = mapLatest.begin()
    try {
      const next = await fetchBedMap(ticket.signal)
      if (ticket.current) map.value = next
    } catch (error) {
      // A failed load keeps the figures last shown.
      if (!isAbortError(error)) console.warn('[Velkor] Error loading bed map', error)
    } finally {
      if (ticket.current) mapLoaded.value = true
    }
  }

  async function loadAdmissions() {
    const ticket = listLatest.begin()
    try {
      const rows = await fetchActiveAdmissions(ticket.signal)
      if (!ticket.current) return
      admissions.value = rows
      admissionsError.value = null
    } catch (error) {
      if (isAbortError(error) || !ticket.current) return
      admissionsError.value = errorText(error, 'Failed to load admitted patients', {
        network: 'Error loading patients',
      })
    } finally {
      if (ticket.current) admissionsLoaded.value = true
    }
  }

  function reload() {
    void loadMap()
    void loadAdmissions()
  }

  /** Keeps the board live while at least one screen watches it; returns the stop function. */
  function watchLive(): () => void {
    watchers++
    if (!stopStream) {
      stopStream = watchStream(BED_MAP_STREAM, {
        onEvent: (_type, data) => {
          if (isBedMapUpdate(data)) reload()
        },
        onReconnect: reload,
      })
    }
    let stopped = false
    return () => {
      if (stopped) return
      stopped = true
      watchers--
      if (watchers === 0 && stopStream) {
        stopStream()
        stopStream = null
      }
    }
  }

  return {
    map,
    mapLoaded,
    admissions,
    admissionsLoaded,
    admissionsError,
    counts,
    occupancy,
    loadMap,
    loadAdmissions,
    reload,
    watchLive,
  }
})
