import { computed, ref, type Ref } from 'vue'
import { errorText, isApiError } from '@/core/api/errors'
import { fetchFieldConfig, fetchPatient, updatePatient } from '../api'
import {
  buildRegistrationBody,
  changedFields,
  configMapFrom,
  formFromPatient,
  isFieldRequired,
  isFieldVisible,
  isSectionShown,
  fieldProblems,
  formProblem,
  MSG_NETWORK,
  type ConfigMap,
  type RegistrationForm,
} from '../patient-form/registration-form'
import type { FormSection, RegistrationBody } from '../types'

export const MSG_EDIT_FAILED = 'Failed to save patient.'
export const MSG_PATIENT_NOT_FOUND = 'Patient not found.'
export const MSG_PATIENT_LOAD_FAILED = 'Failed to load the patient.'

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
  /** Set by a refused save: from then on each checked field shows what is wrong with it. */
  const refused = ref(false)
  const fieldErrors = computed(() => (refused.value && form.value ? fieldProblems(form.value) : {}))
  /** Why the patient could not be loaded ('' once loaded). */
  const loadError = ref('')

  // --- actions
  async function load() {
    loading.value = true
    loadError.value = ''
    const [patient, config] = await Promise.allSettled([
      fetchPatient(patientId.value),
      fetchFieldConfig(),
    ])
    if (config.status === 'fulfilled') configMap.value = configMapFrom(config.value)
    if (patient.status === 'fulfilled') {
      form.value = formFromPatient(patient.value)
      loaded = buildRegistrationBody(form.value)
    } else {
      console.error('Error loading patient profile', patient.reason)
      loadError.value = patientLoadText(patient.reason)
    }
    loading.value = false
  }

  /** True when the patient was stored. */
  async function save(): Promise<boolean> {
    if (!form.value || !loaded || saving.value) return false
    error.value = formProblem(form.value)
    refused.value = error.value !== ''
    if (refused.value) return false
    const edited = buildRegistrationBody(form.value)
    const changes = changedFields(loaded, edited)
    if (Object.keys(changes).length === 0) return true
    saving.value = true
    try {
      await updatePatient(patientId.value, changes)
      loaded = edited
      return true
    } catch (failure) {
      error.value = errorText(failure, MSG_EDIT_FAILED, { network: MSG_NETWORK, details: true })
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
    fieldErrors,
    loadError,
    load,
    save,
    isVisible: (key: string) => isFieldVisible(configMap.value, false, key),
    isRequired: (key: string) => isFieldRequired(configMap.value, key),
    isSectionShown: (section: FormSection) => isSectionShown(configMap.value, false, section),
  }
}

/** A refusal with 404 is a patient that does not exist; anything else a failed load. */
export function patientLoadText(error: unknown): string {
  return isApiError(error) && error.kind === 'refused' && error.status === 404
    ? MSG_PATIENT_NOT_FOUND
    : errorText(error, MSG_PATIENT_LOAD_FAILED)
}
