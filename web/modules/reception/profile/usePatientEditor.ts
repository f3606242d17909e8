import { ref, type Ref } from 'vue'
import { fetchFieldConfig, fetchPatient, updatePatient } from '../api'
import {
  buildRegistrationBody,
  changedFields,
  configMapFrom,
  formFromPatient,
  isFieldRequired,
  isFieldVisible,
  isSectionShown,
  formProblem,
  MSG_NETWORK,
  refusalText,
  type ConfigMap,
  type RegistrationForm,
} from '../patient-form/registration-form'
import type { FormSection, RegistrationBody } from '../types'

export const MSG_EDIT_FAILED = 'Failed to save patient.'

/**
 * Editing a registered patient with the registration form and the same field configuration.
 * Only the fields the user changed are sent, so an edit made elsewhere meanwhile (the medical
 * history on the profile) is not overwritten. A failed save keeps what was typed and says why.
 */
export function usePatientEditor(patientId: Ref<string>) {
  // --- state
  const form = ref<RegistrationForm | null>(null)
  /** The patient as loaded, in the shape of the request body. */
  let loaded: RegistrationBody | null = null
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
    if (record) {
      form.value = formFromPatient(record)
      loaded = buildRegistrationBody(form.value)
    } else console.error('Error loading patient profile', patient)
    loading.value = false
  }

  /** True when the patient was stored. */
  async function save(): Promise<boolean> {
    if (!form.value || !loaded || saving.value) return false
    error.value = formProblem(form.value)
    if (error.value) return false
    const edited = buildRegistrationBody(form.value)
    const changes = changedFields(loaded, edited)
    if (Object.keys(changes).length === 0) return true
    saving.value = true
    try {
      const answer = await updatePatient(patientId.value, changes)
      if (answer.ok) {
        loaded = edited
        return true
      }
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
