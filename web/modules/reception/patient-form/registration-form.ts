/**
 * The registration form's rules, free of Vue so they can be tested alone: which fields show,
 * which are marked required, how far the form is, and the request body it becomes.
 */
import type { FieldConfigEntry, FormSection, Patient, RegistrationBody } from '../types'
import { toLocalDateString } from '@/core/format/dates'

/**
 * The form as the screens edit it. `dob` holds the date field's value: a Date or text;
 * `age_years` the age typed when the date of birth is not known.
 */
export type RegistrationForm = Omit<RegistrationBody, 'dob' | 'age_years' | keyof TextFields> &
  TextFields & { dob: Date | string | null; age_years: string }

type TextFields = { [K in TextFieldKey]: string }
type TextFieldKey = Exclude<
  keyof RegistrationBody,
  'dob' | 'age_years' | 'sms_consent' | 'email_consent'
>

export type FieldKey = keyof RegistrationBody
export type ConfigMap = Record<string, FieldConfigEntry>

export function emptyRegistrationForm(): RegistrationForm {
  return {
    first_name: '',
    last_name: '',
    gender: '',
    dob: null,
    phone: '',
    email: '',
    address: '',
    blood_group: '',
    abha_id: '',
    aadhar_last4: '',
    emergency_contact_name: '',
    emergency_contact_phone: '',
    emergency_contact_relation: '',
    occupation: '',
    nationality: 'Indian',
    preferred_language: 'English',
    insurance_provider: '',
    insurance_policy_number: '',
    referral_source: '',
    referral_doctor: '',
    referral_notes: '',
    sms_consent: false,
    email_consent: false,
    past_medical_history: '',
    photo_url: '',
    swasthya_sathi_card: '',
    age_years: '',
  }
}

/** A registered patient as an editable form: nulls become empty text, the rest is kept. */
export function formFromPatient(patient: Patient): RegistrationForm {
  const form = emptyRegistrationForm()
  const record = patient as unknown as Record<string, unknown>
  for (const key of Object.keys(form) as (keyof RegistrationForm)[]) {
    const value = record[key]
    if (key === 'sms_consent' || key === 'email_consent') form[key] = value === true
    else if (key === 'dob') form.dob = typeof value === 'string' && value !== '' ? value : null
    else if (key === 'age_years')
      form.age_years = '' // a registered patient has a date
    else form[key] = typeof value === 'string' ? value : ''
  }
  return form
}

export const MSG_REQUIRED = 'First Name, Last Name, and Gender are required.'
export const MSG_REGISTER_FAILED = 'Failed to register patient.'
export const MSG_NETWORK = 'Network error while saving.'
export const MSG_REGISTER_UNREADABLE =
  "The server's answer could not be read. The patient may have been registered: search for them before registering again."

/** The fields an emergency walk-in keeps on screen; the progress counts the same five. */
export const ESSENTIAL_FIELDS: readonly FieldKey[] = [
  'first_name',
  'last_name',
  'gender',
  'dob',
  'phone',
]

export function configMapFrom(entries: readonly FieldConfigEntry[]): ConfigMap {
  const map: ConfigMap = {}
  for (const entry of entries) map[entry.field_key] = entry
  return map
}

/** A field without a configuration entry is shown; walk-in mode keeps only the essentials. */
export function isFieldVisible(config: ConfigMap, walkin: boolean, key: string): boolean {
  if (walkin && !ESSENTIAL_FIELDS.includes(key as FieldKey)) return false
  return config[key]?.is_visible ?? true
}

/** Only a shown field can be required: a hidden required field would make the form unsendable. */
export function isFieldRequired(config: ConfigMap, key: string): boolean {
  const entry = config[key]
  return entry ? entry.is_visible && entry.is_required : false
}

export function sectionConfigs(config: ConfigMap, section: FormSection): FieldConfigEntry[] {
  return Object.values(config)
    .filter((entry) => entry.section === section)
    .sort((a, b) => a.display_order - b.display_order)
}

/** Sections other than "Basic Details" are drawn only while one of their configured fields shows. */
export function isSectionShown(config: ConfigMap, walkin: boolean, section: FormSection): boolean {
  return sectionConfigs(config, section).some((entry) =>
    isFieldVisible(config, walkin, entry.field_key),
  )
}

function filled(value: unknown): boolean {
  if (value instanceof Date) return !Number.isNaN(value.getTime())
  return typeof value === 'string' ? value !== '' : value != null
}

export interface FormProgress {
  completed: number
  total: number
  percentage: number
}

export function formProgress(form: RegistrationForm): FormProgress {
  const completed = ESSENTIAL_FIELDS.filter((key) => filled(form[key])).length
  const total = ESSENTIAL_FIELDS.length
  return { completed, total, percentage: Math.round((completed / total) * 100) }
}

export interface ProgressStep {
  id: string
  label: string
  icon?: string
  active: boolean
  complete: boolean
  error: boolean
  detail?: string
}

export function registrationSteps(form: RegistrationForm, submitError: string): ProgressStep[] {
  const p = formProgress(form).percentage
  const coreComplete = filled(form.first_name) && filled(form.last_name) && filled(form.gender)
  const step = (id: string, label: string, active: boolean, complete: boolean, error = false) => ({
    id,
    label,
    active,
    complete,
    error,
  })
  return [
    step('core', 'Core Identity', p < 40, coreComplete, submitError !== '' && !coreComplete),
    step(
      'docs',
      'Identity Docs',
      p >= 40 && p < 60,
      filled(form.abha_id) || filled(form.aadhar_last4),
    ),
    step(
      'contact',
      'Contact & Additional',
      p >= 60 && p < 80,
      filled(form.phone) && filled(form.address),
    ),
    step('insurance', 'Insurance', p >= 80 && p < 100, filled(form.insurance_provider)),
    step('marketing', 'Attribution', p === 100, filled(form.referral_source)),
  ]
}

/** Dates of birth further back than this are taken for typing mistakes. */
export const MAX_AGE_YEARS = 150
export const MSG_DOB_FUTURE = 'Date of Birth cannot be in the future.'
export const MSG_DOB_TOO_OLD = `Date of Birth cannot be more than ${MAX_AGE_YEARS} years ago.`

/** The earliest date of birth accepted on `today` (local calendar days). */
export function earliestDob(today: Date = new Date()): Date {
  return new Date(today.getFullYear() - MAX_AGE_YEARS, today.getMonth(), today.getDate())
}

/** What is wrong with each field the client checks, in the words shown under that field. */
export type FieldProblems = Partial<
  Record<'first_name' | 'last_name' | 'gender' | 'dob' | 'age_years', string>
>

export const MSG_AGE = `Age must be a whole number of years from 0 to ${MAX_AGE_YEARS}.`

/** The age typed in place of an unknown date of birth: whole years, or null (none or unreadable). */
export function ageYears(text: string): number | null {
  const value = text.trim()
  if (!/^\d{1,3}$/.test(value)) return null
  const years = Number(value)
  return years <= MAX_AGE_YEARS ? years : null
}

/**
 * The client checks the three names and the date of birth's range; everything else the
 * configuration marks is the server's.
 */
export function fieldProblems(form: RegistrationForm, today: Date = new Date()): FieldProblems {
  const problems: FieldProblems = {}
  if (!form.first_name) problems.first_name = 'First Name is required.'
  if (!form.last_name) problems.last_name = 'Last Name is required.'
  if (!form.gender) problems.gender = 'Gender is required.'
  const dob = dobText(form.dob)
  if (dob !== null && dob > toLocalDateString(today)) problems.dob = MSG_DOB_FUTURE
  else if (dob !== null && dob < toLocalDateString(earliestDob(today)))
    problems.dob = MSG_DOB_TOO_OLD
  if (dob === null && form.age_years.trim() !== '' && ageYears(form.age_years) === null)
    problems.age_years = MSG_AGE
  return problems
}

/** Why the form cannot be sent (the message above the form), or '' when it can. */
export function formProblem(form: RegistrationForm, today: Date = new Date()): string {
  const problems = fieldProblems(form, today)
  if (problems.first_name || problems.last_name || problems.gender) return MSG_REQUIRED
  return problems.dob ?? problems.age_years ?? ''
}

function dobText(dob: RegistrationForm['dob']): string | null {
  if (dob instanceof Date) return Number.isNaN(dob.getTime()) ? null : toLocalDateString(dob)
  if (!dob) return null
  return dob.length > 10 ? dob.slice(0, 10) : dob
}

/** All 26 fields; empty text becomes null, the consents stay booleans. */
export function buildRegistrationBody(form: RegistrationForm): RegistrationBody {
  const body = {} as Record<string, unknown>
  for (const [key, value] of Object.entries(form)) {
    body[key] = value === '' ? null : value
  }
  body.dob = dobText(form.dob)
  // An age stands in for a date of birth only when there is none; without one the body keeps
  // its 26 fields.
  const age = body.dob === null ? ageYears(form.age_years) : null
  if (age === null) delete body.age_years
  else body.age_years = age
  body.sms_consent = form.sms_consent === true
  body.email_consent = form.email_consent === true
  return body as unknown as RegistrationBody
}

/**
 * The fields whose value differs between two bodies: what an edit sends, so that a field changed
 * elsewhere meanwhile (the medical history on the profile) is never written back.
 */
export function changedFields(
  before: RegistrationBody,
  after: RegistrationBody,
): Partial<RegistrationBody> {
  const changes: Record<string, unknown> = {}
  for (const key of Object.keys(after) as (keyof RegistrationBody)[]) {
    if (after[key] !== before[key]) changes[key] = after[key]
  }
  return changes as Partial<RegistrationBody>
}

/** The duplicate look-up's search text, or null when either name is too short to search on. */
export function duplicateSearchText(firstName: string, lastName: string): string | null {
  const first = firstName.trim()
  const last = lastName.trim()
  if (first.length <= 2 || last.length <= 2) return null
  return `${first} ${last}`
}
