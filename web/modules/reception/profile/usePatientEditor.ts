import { ref, type Ref } from 'vue'
import { fetchFieldConfig, fetchPatient, updatePatient } from '../api'
import {
  buildRegistrationBody,
  configMapFrom,
  formFromPatient,
  isFieldRequired,
  isFieldVisible,
  isSectionShown,
  missingRequiredText,
  MSG_NETWORK,
  refusalText,
  type ConfigMap,
  type RegistrationForm,
} from '../register/registration-form'
import type { FormSection } from '../types'

export const MSG_EDIT_FAILED = 'Failed to save patient.'

/**
 * Editing a registered patient with the registration form's sections and the same field
 * configuration. A failed save keeps what was typed and says why.
 */
export function usePatientEditor(patientId: Ref<string>) {
  // --- state
  const form = ref<RegistrationForm | null>(null)
  const configMap = ref<ConfigMap>({})
  const loading = ref(true)
  const saving = ref(false)
  const error = ref('')

  // --- actions
  async function load() {
    loading.value = true
    const [patient, config] = await Promise.allSettled([
      fetchPatient(patientId.value),
      fetchFieldConfig(),
    ])
    if (config.status === 'fulfilled' && config.value.ok && config.value.body?.data) {
      configMap.value = configMapFrom(config.value.body.data)
    }
    const record =
      patient.status === 'fulfilled' && patient.value.ok ? patient.value.body?.data : null
    if (record) form.value = formFromPatient(record)
    else console.error('Error loading patient profile', patient)
    loading.value = false
  }

  /** True when the patient was stored. */
  async function save(): Promise<boolean> {
    if (!form.value || saving.value) return false
    error.value = missingRequiredText(form.value)
    if (error.value) return false
    saving.value = true
    try {
      const answer = await updatePatient(patientId.value, buildRegistrationBody(form.value))
      if (answer.ok) return true
      error.value = refusalText(answer.body, MSG_EDIT_FAILED)
    } catch {
      error.value = MSG_NETWORK
    } finally {
      saving.value = false
    }
    return false
  }

  return {
    form,
    loading,
    saving,
    error,
    load,
    save,
    isVisible: (key: string) => isFieldVisible(configMap.value, false, key),
    isRequired: (key: string) => isFieldRequired(configMap.value, key),
    isSectionShown: (section: FormSection) => isSectionShown(configMap.value, false, section),
  }
}
