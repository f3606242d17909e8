import { getCurrentInstance, onBeforeUnmount, ref, watch, type Ref } from 'vue'
import { createLatest, isAbortError } from '@/core/format/latest'
import { fetchPatient, fetchPatientTimeline } from '../api'
import type { Patient, TimelineEvent } from '../types'

/**
 * A patient and their timeline, loaded together whenever the id changes (only the newest load is
 * applied). A timeline that cannot be read leaves the events empty; a patient that cannot be
 * read leaves the profile blank.
 */
export function usePatientProfile(patientId: Ref<string>) {
  // --- state
  const patient = ref<Patient | null>(null)
  const events = ref<TimelineEvent[]>([])
  const loading = ref(true)
  const latest = createLatest()

  // --- actions
  async function load() {
    const id = patientId.value
    const ticket = latest.begin()
    loading.value = true
    const [patientAnswer, timelineAnswer] = await Promise.allSettled([
      fetchPatient(id, ticket.signal),
      fetchPatientTimeline(id, ticket.signal),
    ])
    if (!ticket.current) return
    patient.value = null
    events.value = []
    if (patientAnswer.status === 'fulfilled' && patientAnswer.value.ok) {
      patient.value = patientAnswer.value.body?.data ?? null
    }
    if (timelineAnswer.status === 'fulfilled' && timelineAnswer.value.ok) {
      const data = timelineAnswer.value.body?.data
      events.value = Array.isArray(data) ? data : []
    }
    const failure = [patientAnswer, timelineAnswer].find(
      (a) => a.status === 'rejected' && !isAbortError(a.reason),
    )
    if (failure || !patient.value) {
      console.error('Error loading patient profile', failure ?? patientAnswer)
    }
    loading.value = false
  }

  watch(patientId, () => void load(), { immediate: true })
  if (getCurrentInstance()) onBeforeUnmount(() => latest.cancel())

  return { patient, events, loading, reload: load }
}
