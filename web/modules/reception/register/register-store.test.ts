import { beforeEach, describe, expect, it, vi } from 'vitest'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage } from '@/core/testing/setup'
import { heldReply, inOrder, NO_CONNECTION } from '@/core/testing/replies'
import { useReceptionRegisterStore } from './register-store'

const CONFIG = 'GET /registration/field-config'
const REGISTER = 'POST /registration/patients'

beforeEach(freshPage)

function filledStore() {
  const store = useReceptionRegisterStore()
  Object.assign(store.form, { first_name: 'Asha', last_name: 'Rao', gender: 'Female' })
  return store
}

describe('field configuration', () => {
  it('replaces the configuration on success and keeps the last good one on failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    const abha = {
      field_key: 'abha_id',
      section: 'identity',
      is_visible: true,
      is_required: true,
      display_order: 1,
    }
    fakeFetch({
      [CONFIG]: inOrder(
        { body: { data: [abha] } },
        { status: 500, body: { error: 'down' } },
        NO_CONNECTION,
        { body: { data: [] } },
      ),
    })
    const store = useReceptionRegisterStore()
    expect(store.configLoading).toBe(true)
    await store.loadConfig()
    expect(store.configLoading).toBe(false)
    expect([store.isVisible('abha_id'), store.isRequired('abha_id')]).toEqual([true, true])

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
    const net = fakeFetch({})
    const store = useReceptionRegisterStore()
    store.form.first_name = 'Asha'
    await store.submitForm()
    expect(store.submitError).toBe('First Name, Last Name, and Gender are required.')
    expect(store.steps[0]?.error).toBe(true)
    expect(net.calls).toHaveLength(0)
  })

  it('registers and keeps the new id and MRN', async () => {
    const net = fakeFetch({
      [REGISTER]: { status: 201, body: { data: { id: 'p-9', mrn: 'MRN-000009' } } },
    })
    const store = filledStore()
    const pending = store.submitForm()
    expect(store.submitting).toBe(true)
    await pending
    expect(store).toMatchObject({
      submitSuccess: true,
      newPatientId: 'p-9',
      newPatientMrn: 'MRN-000009',
      submitting: false,
    })
    expect(net.calls[0]?.body).toMatchObject({
      first_name: 'Asha',
      phone: null,
      sms_consent: false,
    })
  })

  const UNREADABLE =
    "The server's answer could not be read. The patient may have been registered: search for them before registering again."
  it.each<[string, Reply | typeof NO_CONNECTION, string]>([
    [
      'a refusal with details',
      { status: 400, body: { error: 'Invalid phone', details: { phone: 'must be 10 digits' } } },
      'Invalid phone {"phone":"must be 10 digits"}',
    ],
    ['a refusal without error', { status: 500, body: {} }, 'Failed to register patient.'],
    [
      'a refusal that is not JSON',
      { status: 502, text: '<html>Bad gateway</html>' },
      'Failed to register patient.',
    ],
    ['no connection', NO_CONNECTION, 'Network error while saving.'],
    // A success that cannot be read may have stored the patient: no invitation to retry blindly.
    ['a success that is not JSON', { status: 200, text: 'OK' }, UNREADABLE],
    ['a success without the id', { status: 201, body: { data: { mrn: 'M1' } } }, UNREADABLE],
    ['a success without data', { status: 201, body: {} }, UNREADABLE],
  ])('shows %s and keeps the form', async (_case, answer, text) => {
    fakeFetch({ [REGISTER]: inOrder(answer) })
    const store = filledStore()
    store.form.address = '12 MG Road'
    await store.submitForm()
    expect(store.submitError).toBe(text)
    expect(store.submitSuccess).toBe(false)
    expect(store.submitting).toBe(false)
    expect(store.form).toMatchObject({ first_name: 'Asha', address: '12 MG Road' })
  })

  it('walk-in hides non-essential fields but still sends them', async () => {
    const net = fakeFetch({ [REGISTER]: { body: { data: { id: '1', mrn: 'M1' } } } })
    const store = filledStore()
    store.form.emergency_contact_name = 'Ravi'
    store.emergencyWalkin = true
    expect(store.isVisible('emergency_contact_name')).toBe(false)
    expect(store.isSectionShown('additional')).toBe(false)
    await store.submitForm()
    expect(net.calls[0]?.body).toMatchObject({ emergency_contact_name: 'Ravi' })
  })

  it('reset empties the form, the outcome and walk-in mode', async () => {
    fakeFetch({ [REGISTER]: { body: { data: { id: '1', mrn: 'M1' } } } })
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
    const net = fakeFetch({ [SEARCH]: [{ body: { data: [match] } }, { body: { data: [] } }] })
    const store = useReceptionRegisterStore()
    Object.assign(store.form, { first_name: 'As', last_name: 'Rao' })
    await store.checkDuplicates()
    expect(net.calls).toHaveLength(0)

    store.form.first_name = 'Asha'
    await store.checkDuplicates()
    expect(store.duplicateWarning).toEqual(match)
    await store.checkDuplicates()
    expect(store.duplicateWarning).toBeNull()
  })

  it('keeps the warning when the look-up fails', async () => {
    fakeFetch({
      [SEARCH]: inOrder(
        { body: { data: [match] } },
        { status: 500, body: { error: 'x' } },
        NO_CONNECTION,
      ),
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
    fakeFetch({
      [SEARCH]: () => slow.reply,
      'GET /registration/search?q=Asha+Raman&limit=1': { body: { data: [] } },
    })
    const store = useReceptionRegisterStore()
    Object.assign(store.form, { first_name: 'Asha', last_name: 'Rao' })
    const first = store.checkDuplicates()
    store.form.last_name = 'Raman'
    await store.checkDuplicates()
    slow.release({ body: { data: [match] } })
    await first
    expect(store.duplicateWarning).toBeNull()
  })
})
