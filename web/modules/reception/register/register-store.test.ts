import { createPinia, setActivePinia } from 'pinia'
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { heldReply, installFakeFetch, reply } from '../testing/fake-fetch'
import { useReceptionRegisterStore } from './register-store'

const CONFIG = 'GET /registration/field-config'
const REGISTER = 'POST /registration/patients'

beforeEach(() => {
  localStorage.clear()
  setActivePinia(createPinia())
})

function filledStore() {
  const store = useReceptionRegisterStore()
  Object.assign(store.form, { first_name: 'Asha', last_name: 'Rao', gender: 'Female' })
  return store
}

describe('field configuration', () => {
  it('replaces the configuration on success and keeps the last good one on failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    installFakeFetch({
      [CONFIG]: [
        reply({
          data: [
            {
              field_key: 'abha_id',
              section: 'identity',
              is_visible: false,
              is_required: true,
              display_order: 1,
            },
          ],
        }),
        reply({ error: 'down' }, 500),
        { networkError: true },
        reply({ data: [] }),
      ],
    })
    const store = useReceptionRegisterStore()
    expect(store.configLoading).toBe(true)
    await store.loadConfig()
    expect(store.configLoading).toBe(false)
    expect([store.isVisible('abha_id'), store.isRequired('abha_id')]).toEqual([false, true])

    await store.loadConfig()
    await store.loadConfig()
    expect(store.isRequired('abha_id')).toBe(true)
    expect(error).toHaveBeenCalledWith('Failed to load field config', expect.anything())
    expect(store.configLoading).toBe(false)

    await store.loadConfig() // an empty list is an answer: back to the defaults
    expect([store.isVisible('abha_id'), store.isRequired('abha_id')]).toEqual([true, false])
  })
})

describe('submission', () => {
  it('refuses locally without name or gender and sends nothing', async () => {
    const net = installFakeFetch({})
    const store = useReceptionRegisterStore()
    store.form.first_name = 'Asha'
    await store.submitForm()
    expect(store.submitError).toBe('First Name, Last Name, and Gender are required.')
    expect(store.steps[0]?.error).toBe(true)
    expect(net.sent).toHaveLength(0)
  })

  it('registers and keeps the new id and MRN', async () => {
    const net = installFakeFetch({
      [REGISTER]: reply({ data: { id: 'p-9', mrn: 'MRN-000009' } }, 201),
    })
    const store = filledStore()
    store.form.phone = ''
    const pending = store.submitForm()
    expect(store.submitting).toBe(true)
    await pending
    expect(store).toMatchObject({
      submitSuccess: true,
      newPatientId: 'p-9',
      newPatientMrn: 'MRN-000009',
      submitting: false,
    })
    expect(net.sent[0]?.body).toMatchObject({ first_name: 'Asha', phone: null, sms_consent: false })
  })

  it.each([
    [
      'a refusal with details',
      reply({ error: 'Invalid phone', details: { phone: 'must be 10 digits' } }, 400),
      'Invalid phone {"phone":"must be 10 digits"}',
    ],
    ['a refusal without error', reply({}, 500), 'Failed to register patient.'],
    [
      'a refusal that is not JSON',
      { status: 502, text: '<html>Bad gateway</html>' },
      'Failed to register patient.',
    ],
    ['no connection', { networkError: true as const }, 'Network error while saving.'],
    ['a success that is not JSON', { status: 200, text: 'OK' }, 'Network error while saving.'],
  ])('shows %s and keeps the form', async (_case, answer, text) => {
    installFakeFetch({ [REGISTER]: answer })
    const store = filledStore()
    store.form.address = '12 MG Road'
    await store.submitForm()
    expect(store.submitError).toBe(text)
    expect(store.submitSuccess).toBe(false)
    expect(store.submitting).toBe(false)
    expect(store.form).toMatchObject({ first_name: 'Asha', address: '12 MG Road' })
  })

  it('walk-in hides non-essential fields but still sends them', async () => {
    const net = installFakeFetch({ [REGISTER]: reply({ data: { id: '1', mrn: 'M1' } }) })
    const store = filledStore()
    store.form.emergency_contact_name = 'Ravi'
    store.emergencyWalkin = true
    expect(store.isVisible('emergency_contact_name')).toBe(false)
    expect(store.isSectionShown('additional')).toBe(false)
    await store.submitForm()
    expect(net.sent[0]?.body).toMatchObject({ emergency_contact_name: 'Ravi' })
  })

  it('reset empties the form, the outcome and walk-in mode', async () => {
    installFakeFetch({ [REGISTER]: reply({ data: { id: '1', mrn: 'M1' } }) })
    const store = filledStore()
    store.emergencyWalkin = true
    await store.submitForm()
    store.resetForm()
    expect(store).toMatchObject({
      submitSuccess: false,
      newPatientId: '',
      newPatientMrn: '',
      emergencyWalkin: false,
      duplicateWarning: null,
    })
    expect(store.form.first_name).toBe('')
    expect(store.form.nationality).toBe('Indian')
  })
})

describe('duplicate look-up', () => {
  const SEARCH = 'GET /registration/search?q=Asha+Rao&limit=1'
  const match = { id: 'p1', first_name: 'Asha', last_name: 'Rao', mrn: 'MRN-1' }

  it('asks only with both names longer than two characters, then sets or clears the warning', async () => {
    const net = installFakeFetch({ [SEARCH]: [reply({ data: [match] }), reply({ data: [] })] })
    const store = useReceptionRegisterStore()
    Object.assign(store.form, { first_name: 'As', last_name: 'Rao' })
    await store.checkDuplicates()
    expect(net.sent).toHaveLength(0)

    store.form.first_name = 'Asha'
    await store.checkDuplicates()
    expect(store.duplicateWarning).toEqual(match)
    await store.checkDuplicates()
    expect(store.duplicateWarning).toBeNull()
  })

  it('keeps the warning when the look-up fails', async () => {
    installFakeFetch({
      [SEARCH]: [reply({ data: [match] }), reply({ error: 'x' }, 500), { networkError: true }],
    })
    const store = useReceptionRegisterStore()
    Object.assign(store.form, { first_name: 'Asha', last_name: 'Rao' })
    await store.checkDuplicates()
    await store.checkDuplicates()
    await store.checkDuplicates()
    expect(store.duplicateWarning).toEqual(match)
  })

  it('ignores the answer of an older look-up that arrives late', async () => {
    const slow = heldReply()
    installFakeFetch({
      [SEARCH]: slow.reply,
      'GET /registration/search?q=Asha+Raman&limit=1': reply({ data: [] }),
    })
    const store = useReceptionRegisterStore()
    Object.assign(store.form, { first_name: 'Asha', last_name: 'Rao' })
    const first = store.checkDuplicates()
    store.form.last_name = 'Raman'
    await store.checkDuplicates()
    slow.release({ data: [match] })
    await first
    expect(store.duplicateWarning).toBeNull()
  })
})
