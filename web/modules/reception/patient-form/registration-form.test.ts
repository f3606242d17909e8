// @vitest-environment node
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import type { FieldConfigEntry } from '../types'
import {
  buildRegistrationBody,
  configMapFrom,
  duplicateSearchText,
  emptyRegistrationForm,
  formFromPatient,
  formProgress,
  isFieldRequired,
  isFieldVisible,
  isSectionShown,
  fieldProblems,
  formProblem,
  changedFields,
  MSG_AGE,
  registrationSteps,
  sectionConfigs,
  type RegistrationForm,
} from './registration-form'

const entry = (
  field_key: string,
  section: FieldConfigEntry['section'],
  over: Partial<FieldConfigEntry> = {},
) => ({
  field_key,
  section,
  is_visible: true,
  is_required: false,
  display_order: 0,
  ...over,
})

function form(over: Partial<RegistrationForm> = {}): RegistrationForm {
  return { ...emptyRegistrationForm(), ...over }
}

describe('field configuration', () => {
  const config = configMapFrom([
    entry('email', 'contact', { is_visible: false, is_required: true }),
    entry('abha_id', 'identity', { is_required: true, display_order: 5 }),
    entry('aadhar_last4', 'identity', { display_order: 1 }),
    entry('insurance_provider', 'insurance', { is_visible: false }),
    entry('phone', 'contact', { is_required: true }),
  ])

  it('shows unconfigured fields, hides configured-hidden ones, marks only configured-required ones', () => {
    expect(isFieldVisible(config, false, 'occupation')).toBe(true)
    expect(isFieldVisible(config, false, 'email')).toBe(false)
    expect(isFieldRequired(config, 'abha_id')).toBe(true)
    expect(isFieldRequired(config, 'occupation')).toBe(false)
    expect(isFieldRequired(config, 'email')).toBe(false) // hidden, though stored as required
  })

  it('walk-in mode keeps the five essentials and nothing else, whatever the configuration says', () => {
    const shown = Object.keys(emptyRegistrationForm()).filter((key) =>
      isFieldVisible(config, true, key),
    )
    expect(shown).toEqual(['first_name', 'last_name', 'gender', 'dob', 'phone'])
    expect(isSectionShown(config, true, 'identity')).toBe(false)
  })

  it('orders a section by display_order and draws it only while one of its fields shows', () => {
    expect(sectionConfigs(config, 'identity').map((e) => e.field_key)).toEqual([
      'aadhar_last4',
      'abha_id',
    ])
    expect(isSectionShown(config, false, 'identity')).toBe(true)
    expect(isSectionShown(config, false, 'insurance')).toBe(false)
    expect(isSectionShown(config, false, 'marketing')).toBe(false)
  })

  it('an empty configuration leaves every field shown and no optional section drawn', () => {
    const none = configMapFrom([])
    expect(isFieldVisible(none, false, 'address')).toBe(true)
    expect(isFieldRequired(none, 'first_name')).toBe(false)
    expect(isSectionShown(none, false, 'additional')).toBe(false)
  })
})

describe('progress and steps', () => {
  const names = { first_name: 'Asha', last_name: 'Rao', gender: 'Female' }

  it.each([
    [{}, 0, 'core'],
    [names, 60, 'contact'],
    [{ ...names, phone: '9876543210' }, 80, 'insurance'],
    [{ ...names, phone: '9876543210', dob: new Date(1990, 0, 1) }, 100, 'marketing'],
    [{ first_name: 'Asha', dob: '1990-01-01' }, 40, 'docs'],
  ] as const)('%o gives %i%% with step %s active', (over, percentage, active) => {
    const f = form(over)
    expect(formProgress(f).percentage).toBe(percentage)
    expect(formProgress(f).total).toBe(5)
    expect(
      registrationSteps(f, '')
        .filter((s) => s.active)
        .map((s) => s.id),
    ).toEqual([active])
  })

  it('marks steps complete from their own fields and the core step in error only after a refusal', () => {
    const steps = registrationSteps(
      form({ ...names, aadhar_last4: '1234', insurance_provider: 'Star' }),
      '',
    )
    expect(steps.filter((s) => s.complete).map((s) => s.id)).toEqual(['core', 'docs', 'insurance'])
    expect(registrationSteps(form({ first_name: 'A' }), '').some((s) => s.error)).toBe(false)
    expect(registrationSteps(form({ first_name: 'A' }), 'x')[0]?.error).toBe(true)
    expect(registrationSteps(form(names), 'server said no')[0]?.error).toBe(false)
  })
})

describe('request body', () => {
  let zone: string | undefined
  beforeEach(() => {
    zone = process.env.TZ
  })
  afterEach(() => {
    process.env.TZ = zone
  })

  it('sends all 26 fields, empty text as null, consents as booleans and the defaults', () => {
    const body = buildRegistrationBody(form({ first_name: 'Asha', phone: '' }))
    expect(Object.keys(body)).toHaveLength(26)
    expect(body).toMatchObject({
      first_name: 'Asha',
      phone: null,
      dob: null,
      sms_consent: false,
      email_consent: false,
      nationality: 'Indian',
      preferred_language: 'English',
    })
  })

  it.each(['Asia/Kolkata', 'America/Los_Angeles'])('sends the picked local day in %s', (tz) => {
    process.env.TZ = tz
    // Just after and just before local midnight: the UTC day differs in one of the two zones.
    expect(buildRegistrationBody(form({ dob: new Date(1990, 2, 5, 0, 15) })).dob).toBe('1990-03-05')
    expect(buildRegistrationBody(form({ dob: new Date(1990, 2, 5, 23, 45) })).dob).toBe(
      '1990-03-05',
    )
  })

  it.each([
    ['an age without a date', null, '45', 45, null],
    ['a newborn', null, '0', 0, null],
    ['a date wins over an age', '1990-03-05', '30', undefined, null],
    ['an age past 150', null, '151', undefined, 'age'],
    ['a word for an age', null, 'forty', undefined, 'age'],
    ['nothing', null, '', undefined, null],
  ])('%s: age_years %j', (_, dob, typed, sent, problem) => {
    const f = form({ first_name: 'A', last_name: 'B', gender: 'Male', dob, age_years: typed })
    const body = buildRegistrationBody(f)
    expect(body.age_years).toBe(sent)
    expect(Object.keys(body)).toHaveLength(sent === undefined ? 26 : 27)
    expect(fieldProblems(f).age_years).toBe(problem ? MSG_AGE : undefined)
  })

  it('cuts a longer date text to its first 10 characters', () => {
    expect(buildRegistrationBody(form({ dob: '1990-03-05T00:00:00' })).dob).toBe('1990-03-05')
    expect(buildRegistrationBody(form({ dob: '1990-03-05' })).dob).toBe('1990-03-05')
  })
})

describe('editing a registered patient', () => {
  it('round-trips the record: nulls edit as empty text and go back as null', () => {
    const form = formFromPatient({
      id: 'p1',
      mrn: 'VK-1',
      age: 36,
      first_name: 'Asha',
      last_name: 'Rao',
      gender: 'Female',
      dob: '1990-03-05',
      phone: null,
      nationality: null,
      sms_consent: true,
    })
    expect(form).toMatchObject({
      first_name: 'Asha',
      phone: '',
      nationality: '',
      sms_consent: true,
    })
    const body = buildRegistrationBody(form)
    expect(body).toMatchObject({
      dob: '1990-03-05',
      phone: null,
      nationality: null,
      email_consent: false,
    })
    expect(body).not.toHaveProperty('id')
    expect(body).not.toHaveProperty('mrn')
  })
})

describe('messages and look-up', () => {
  const named = { first_name: 'A', last_name: 'B', gender: 'Other' }
  const today = new Date(2026, 2, 5) // 5 March 2026, local
  it.each([
    [{ first_name: 'A', last_name: 'B' }, 'First Name, Last Name, and Gender are required.'],
    [named, ''],
    [{ ...named, dob: '2026-03-05' }, ''],
    [{ ...named, dob: '2026-03-06' }, 'Date of Birth cannot be in the future.'],
    [{ ...named, dob: new Date(2026, 2, 6) }, 'Date of Birth cannot be in the future.'],
    [{ ...named, dob: '1876-03-05' }, ''],
    [{ ...named, dob: '1876-03-04' }, 'Date of Birth cannot be more than 150 years ago.'],
  ])('form %o on 5 March 2026: %j', (fields, text) => {
    expect(formProblem(form(fields), today)).toBe(text)
  })

  it.each([
    [
      { dob: '2026-03-06' },
      {
        first_name: 'First Name is required.',
        last_name: 'Last Name is required.',
        gender: 'Gender is required.',
        dob: 'Date of Birth cannot be in the future.',
      },
    ],
    [{ ...named, last_name: '' }, { last_name: 'Last Name is required.' }],
    [{ ...named, dob: '1876-03-04' }, { dob: 'Date of Birth cannot be more than 150 years ago.' }],
    [named, {}],
  ])('names each refused field of %o under that field', (fields, problems) => {
    expect(fieldProblems(form(fields), today)).toEqual(problems)
  })

  it('sends only the fields an edit changed', () => {
    const before = buildRegistrationBody(form({ first_name: 'Asha', phone: '9876543210' }))
    const after = buildRegistrationBody(
      form({ first_name: 'Asha', phone: '', past_medical_history: '' }),
    )
    expect(changedFields(before, after)).toEqual({ phone: null })
    expect(changedFields(before, before)).toEqual({})
  })

  it('searches for duplicates only with both names longer than two characters', () => {
    expect(duplicateSearchText('Al', 'Fernandes')).toBeNull()
    expect(duplicateSearchText('Ali', 'Fe ')).toBeNull()
    expect(duplicateSearchText('Ali', 'Khan')).toBe('Ali Khan')
  })
})
