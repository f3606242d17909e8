import { defineStore } from 'pinia'
import { computed, ref } from 'vue'
import { errorText } from '@/core/api/errors'
import { createLatest } from '@/core/api/latest'
import { fetchFieldConfig, registerPatient, searchRegistry } from '../api'
import type { FieldConfigEntry, FormSection, PatientSummary } from '../types'
import {
  buildRegistrationBody,
  configMapFrom,
  duplicateSearchText,
  emptyRegistrationForm,
  formProgress as progressOf,
  isFieldRequired,
  isFieldVisible,
  isSectionShown as sectionShown,
  fieldProblems,
  formProblem,
  MSG_NETWORK,
  MSG_REGISTER_FAILED,
  MSG_REGISTER_UNREADABLE,
  registrationSteps,
  sectionConfigs,
  type ConfigMap,
  type RegistrationForm,
} from '../patient-form/registration-form'

/** The registration form shared by the centre screen, the progress panel and the live preview. */
export const useReceptionRegisterStore = defineStore('receptionRegister', () => {
  // --- state
  const form = ref<RegistrationForm>(emptyRegistrationForm())
  const configMap = ref<ConfigMap>({})
  const configLoading = ref(true)
  const emergencyWalkin = ref(false)
  const submitError = ref('')
  const submitting = ref(false)
  const submitSuccess = ref(false)
  const newPatientId = ref('')
  const newPatientMrn = ref('')
  const duplicateWarning = ref<PatientSummary | null>(null)
  const duplicateLookup = createLatest()
  /** Set by a refused submit: from then on each checked field shows what is wrong with it. */
  const refused = ref(false)

  // --- computed
  const formProgress = computed(() => progressOf(form.value))
  const steps = computed(() => registrationSteps(form.value, submitError.value))
  const fieldErrors = computed(() => (refused.value ? fieldProblems(form.value) : {}))

  // --- actions
  function isVisible(key: string): boolean {
    return isFieldVisible(configMap.value, emergencyWalkin.value, key)
  }

  function isRequired(key: string): boolean {
    return isFieldRequired(configMap.value, key)
  }

  function getSectionConfigs(section: FormSection): FieldConfigEntry[] {
    return sectionConfigs(configMap.value, section)
  }

  function isSectionShown(section: FormSection): boolean {
    return sectionShown(configMap.value, emergencyWalkin.value, section)
  }

  /** A failed load keeps the configuration of the last good one (or none: defaults). */
  async function loadConfig() {
    configLoading.value = true
    try {
      configMap.value = configMapFrom(await fetchFieldConfig())
    } catch (error) {
      console.error('Failed to load field config', error)
    } finally {
      configLoading.value = false
    }
  }

  /** Looks for an existing patient with the typed names; never blocks registration. */
  async function checkDuplicates() {
    const q = duplicateSearchText(form.value.first_name, form.value.last_name)
    if (q === null) return
    const ticket = duplicateLookup.begin()
    try {
      const rows = await searchRegistry(q, 1, ticket.signal)
      if (ticket.current) duplicateWarning.value = rows[0] ?? null
    } catch {
      // The look-up is advisory; a failure leaves the warning as it was.
    }
  }

  async function submitForm() {
    if (submitting.value) return
    submitError.value = formProblem(form.value)
    refused.value = submitError.value !== ''
    if (refused.value) return
    submitting.value = true
    try {
      const created = await registerPatient(buildRegistrationBody(form.value))
      newPatientId.value = created.id
      newPatientMrn.value = created.mrn
      submitSuccess.value = true
    } catch (error) {
      // An unreadable success may still have stored the patient: a blind retry could register
      // them twice, so the message says to search first.
      submitError.value = errorText(error, MSG_REGISTER_FAILED, {
        network: MSG_NETWORK,
        unreadable: MSG_REGISTER_UNREADABLE,
        details: true,
      })
    } finally {
      submitting.value = false
    }
  }

  function resetForm() {
    form.value = emptyRegistrationForm()
    submitSuccess.value = false
    submitError.value = ''
    refused.value = false
    newPatientId.value = ''
    newPatientMrn.value = ''
    duplicateLookup.cancel()
    duplicateWarning.value = null
    emergencyWalkin.value = false
  }

  return {
    form,
    configMap,
    configLoading,
    emergencyWalkin,
    submitError,
    fieldErrors,
    submitting,
    submitSuccess,
    newPatientId,
    newPatientMrn,
    duplicateWarning,
    formProgress,
    steps,
    isVisible,
    isRequired,
    getSectionConfigs,
    isSectionShown,
    loadConfig,
    checkDuplicates,
    submitForm,
    resetForm,
  }
})
