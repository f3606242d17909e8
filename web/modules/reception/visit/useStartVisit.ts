import { computed, ref } from 'vue'
import { createVisit, fetchDepartments, fetchDoctors } from '../api'
import type { Department, Doctor } from '../types'
import {
  consultationFeeText,
  MSG_NO_DEPARTMENT,
  MSG_VISIT_FAILED,
  MSG_VISIT_NETWORK,
  SUCCESS_CLOSE_MS,
  visitBody,
  visitSuccessText,
} from './visit-start-rules'

/**
 * The visit-start dialog's state, one per host screen. The option lists are loaded once per host
 * (a list that failed is asked for again at the next opening). `onSuccess` is the host's follow-up.
 */
export function useStartVisit(onSuccess: () => void) {
  // --- state
  const startVisitModalOpen = ref(false)
  const startVisitPatientId = ref('')
  const selectedDept = ref('')
  const selectedDoctor = ref('')
  const departments = ref<Department[]>([])
  const doctors = ref<Doctor[]>([])
  const visitCreating = ref(false)
  const visitError = ref('')
  const visitSuccess = ref('')
  const listsLoading = new Set<string>()

  // --- computed
  const feeNote = computed(() =>
    visitSuccess.value
      ? null
      : consultationFeeText(doctors.value.find((d) => d.id === selectedDoctor.value)),
  )

  // --- actions
  async function loadList<T>(
    name: string,
    list: { value: T[] },
    request: () => Promise<{ ok: boolean; status: number; body: { data?: T[] } | null }>,
    diagnostic: string,
  ) {
    if (list.value.length > 0 || listsLoading.has(name)) return
    listsLoading.add(name)
    try {
      const answer = await request()
      const rows = answer.body?.data
      if (!answer.ok || !Array.isArray(rows)) throw new Error(`HTTP ${answer.status}`)
      list.value = rows
    } catch (error) {
      console.error(diagnostic, error)
    } finally {
      listsLoading.delete(name)
    }
  }

  function openStartVisit(patientId: string) {
    startVisitPatientId.value = patientId
    selectedDept.value = ''
    selectedDoctor.value = ''
    visitError.value = ''
    visitSuccess.value = ''
    startVisitModalOpen.value = true
    void loadList('departments', departments, fetchDepartments, 'Failed to load departments')
    void loadList('doctors', doctors, fetchDoctors, 'Failed to load doctors')
  }

  /** The dialog cannot be dismissed while the request runs. */
  function closeStartVisit() {
    if (!visitCreating.value) startVisitModalOpen.value = false
  }

  async function confirmStartVisit() {
    if (visitCreating.value || visitSuccess.value) return
    visitError.value = ''
    if (!selectedDept.value) {
      visitError.value = MSG_NO_DEPARTMENT
      return
    }
    visitCreating.value = true
    try {
      const answer = await createVisit(
        visitBody(startVisitPatientId.value, selectedDept.value, selectedDoctor.value),
      )
      if (answer.ok && answer.body?.tokenNumber !== undefined) {
        visitSuccess.value = visitSuccessText(answer.body.tokenNumber)
        setTimeout(() => {
          startVisitModalOpen.value = false
          onSuccess()
        }, SUCCESS_CLOSE_MS)
      } else if (answer.ok) {
        visitError.value = MSG_VISIT_NETWORK
      } else {
        const error = answer.body?.error
        visitError.value = typeof error === 'string' && error !== '' ? error : MSG_VISIT_FAILED
      }
    } catch {
      visitError.value = MSG_VISIT_NETWORK
    } finally {
      visitCreating.value = false
    }
  }

  return {
    startVisitModalOpen,
    startVisitPatientId,
    selectedDept,
    selectedDoctor,
    departments,
    doctors,
    visitCreating,
    visitError,
    visitSuccess,
    feeNote,
    openStartVisit,
    closeStartVisit,
    confirmStartVisit,
  }
}

export type StartVisitState = ReturnType<typeof useStartVisit>
