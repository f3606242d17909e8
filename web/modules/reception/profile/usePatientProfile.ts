import { getCurrentInstance, onBeforeUnmount, ref, watch, type Ref } from 'vue'
import { createLatest, isAbortError } from '@/core/api/latest'
import { patientLoadText } from './usePatientEditor'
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
  /** Why the patient is not shown ('' while loading or once loaded). */
  const loadError = ref('')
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
    patient.value = patientAnswer.status === 'fulfilled' ? patientAnswer.value : null
    events.value = timelineAnswer.status === 'fulfilled' ? timelineAnswer.value : []
    loadError.value =
      patientAnswer.status === 'rejected' ? patientLoadText(patientAnswer.reason) : ''
    for (const answer of [patientAnswer, timelineAnswer]) {
      if (answer.status === 'rejected' && !isAbortError(answer.reason)) {
        console.error('Error loading patient profile', answer.reason)
      }
    }
    loading.value = false
  }

  watch(patientId, () => void load(), { immediate: true })
  if (getCurrentInstance()) onBeforeUnmount(() => latest.cancel())

  return { patient, events, loading, loadError, reload: load }
}
