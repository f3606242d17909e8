import { inject, provide, type InjectionKey } from 'vue'
import type { FormSection } from '../types'
import type { RegistrationForm } from './registration-form'

/**
 * What the form sections edit: the registration store on the registration tab, a loaded
 * patient on the profile editor. `PatientForm` provides it; the sections inject it.
 */
export interface PatientFormContext {
  form: RegistrationForm
  isVisible(key: string): boolean
  isRequired(key: string): boolean
  /** Sections other than "Basic Details" are drawn only while one of their fields shows. */
  isSectionShown(section: FormSection): boolean
  /** What is wrong with each field, shown under it once a submit was refused. */
  fieldErrors?: Partial<Record<string, string>>
  /** Runs when a name field is left (the duplicate look-up of a new registration). */
  onNameBlur?(): void
}

const KEY: InjectionKey<PatientFormContext> = Symbol('patient form')

export function providePatientForm(context: PatientFormContext): void {
  provide(KEY, context)
}

export function usePatientForm(): PatientFormContext {
  const context = inject(KEY)
  if (!context) throw new Error('A patient form section needs a form from PatientForm')
  return context
}
