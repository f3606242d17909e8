import { computed, ref } from 'vue'
import { errorText } from '@/core/api/errors'
import { isHost } from '@/core/host/bridge'
import { createVisit, fetchDepartments, fetchDoctors } from '../api'
import type { Department, Doctor } from '../types'
import {
  consultationFeeText,
  MSG_NO_DEPARTMENT,
  MSG_VISIT_FAILED,
  MSG_VISIT_NETWORK,
  MSG_VISIT_UNREADABLE,
  SUCCESS_CLOSE_MS,
  visitBody,
  visitSuccessText,
} from './visit-start-rules'

/**
 * The visit-start dialog's state, one per host screen. The option lists are loaded once per host
 * (a list that failed is asked for again at the next opening). `onSuccess` is the host's follow-up.
 * Where the token slip can be printed (the desktop application) the success stays on screen with
 * its "Print Token Slip" until the slip is printed or the dialog is closed; elsewhere it closes
 * itself after SUCCESS_CLOSE_MS.
 */
export function useStartVisit(
  onSuccess: () => void,
  { holdSuccess = isHost() }: { holdSuccess?: boolean } = {},
) {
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
  const startVisitFirstName = ref('')
  /** The token just issued, for its printed slip. */
  const issuedToken = ref<{
    token_number: number
    department_name: string
    first_name: string
    created_at: string
  } | null>(null)
  const listsLoading = new Set<string>()
  let closeTimer: ReturnType<typeof setTimeout> | undefined
  /** A visit was created and the host's follow-up has not run yet. */
  let followUpDue = false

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
    request: () => Promise<T[]>,
    diagnostic: string,
  ) {
    if (list.value.length > 0 || listsLoading.has(name)) return
    listsLoading.add(name)
    try {
      list.value = await request()
    } catch (error) {
      console.error(diagnostic, error)
    } finally {
      listsLoading.delete(name)
    }
  }

  /** A success's pending close belongs to the dialog it was shown in. */
  function cancelClose() {
    clearTimeout(closeTimer)
    closeTimer = undefined
    followUpDue = false
  }

  function openStartVisit(patientId: string, firstName = '') {
    startVisitFirstName.value = firstName
    issuedToken.value = null
    cancelClose()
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
    if (visitCreating.value) return
    const succeeded = followUpDue
    cancelClose()
    startVisitModalOpen.value = false
    // Closed by hand before the timer: the follow-up runs now, and only once.
    if (succeeded) onSuccess()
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
      const token = await createVisit(
        visitBody(startVisitPatientId.value, selectedDept.value, selectedDoctor.value),
      )
      visitSuccess.value = visitSuccessText(token)
      issuedToken.value = {
        token_number: token,
        department_name: departments.value.find((d) => d.id === selectedDept.value)?.name ?? '',
        first_name: startVisitFirstName.value,
        created_at: new Date().toISOString(),
      }
      followUpDue = true
      if (!holdSuccess) closeTimer = setTimeout(closeStartVisit, SUCCESS_CLOSE_MS)
    } catch (error) {
      // An unreadable success may have issued a token: say so rather than invite a second one.
      visitError.value = errorText(error, MSG_VISIT_FAILED, {
        network: MSG_VISIT_NETWORK,
        unreadable: MSG_VISIT_UNREADABLE,
      })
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
    issuedToken,
    feeNote,
    holdSuccess,
    openStartVisit,
    closeStartVisit,
    confirmStartVisit,
  }
}

export type StartVisitState = ReturnType<typeof useStartVisit>
