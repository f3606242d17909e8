import { ref, type Ref } from 'vue'
import { isApiError } from '@/core/api/errors'
import { updatePatient } from '../api'
import type { Patient } from '../types'

export const MSG_HISTORY_REFUSED = 'Failed to save history.'
export const MSG_HISTORY_NETWORK = 'Network error.'

/**
 * The medical-history editor of the profile; a failed save keeps the editor open with the text.
 * `onSaved` receives the stored text so the owner of the patient record can show it.
 */
export function useHistoryEditor(patient: Ref<Patient | null>, onSaved: (text: string) => void) {
  // --- state
  const editing = ref(false)
  const text = ref('')
  const saving = ref(false)
  const error = ref('')

  // --- actions
  function start() {
    text.value = patient.value?.past_medical_history ?? ''
    error.value = ''
    editing.value = true
  }

  function cancel() {
    if (saving.value) return
    editing.value = false
    error.value = ''
  }

  async function save() {
    const current = patient.value
    if (!current || saving.value) return
    error.value = ''
    saving.value = true
    const value = text.value
    try {
      await updatePatient(current.id, { past_medical_history: value })
      onSaved(value)
      editing.value = false
    } catch (failure) {
      error.value =
        isApiError(failure) && failure.kind === 'network'
          ? MSG_HISTORY_NETWORK
          : MSG_HISTORY_REFUSED
    } finally {
      saving.value = false
    }
  }

  return { editing, text, saving, error, start, cancel, save }
}
