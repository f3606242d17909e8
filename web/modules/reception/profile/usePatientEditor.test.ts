import { beforeEach, describe, expect, it } from 'vitest'
import { ref } from 'vue'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { freshPage } from '@/core/testing/setup'
import { inOrder, NO_CONNECTION } from '@/core/testing/replies'
import { usePatientEditor } from './usePatientEditor'

const record = {
  id: 'p1',
  mrn: 'VK-1',
  first_name: 'Asha',
  last_name: 'Rao',
  gender: 'Female',
  phone: null,
}
const config = [
  {
    field_key: 'email',
    section: 'contact',
    is_visible: false,
    is_required: false,
    display_order: 0,
  },
]

beforeEach(freshPage)

describe('patient editor', () => {
  it('sends only what was changed and keeps what was typed when the save fails', async () => {
    const net = fakeFetch({
      'GET /registration/patients/p1': { body: { data: record } },
      'GET /registration/field-config': { body: { data: config } },
      'PUT /registration/patients/p1': inOrder(
        { status: 400, body: { error: 'phone must be 10 digits', details: { field: 'phone' } } },
        NO_CONNECTION,
        { body: { data: record } },
      ),
    })
    const editor = usePatientEditor(ref('p1'))
    await editor.load()
    expect(editor.isVisible('email')).toBe(false)
    editor.form.value!.phone = '9876543210'

    expect(await editor.save()).toBe(false)
    expect(editor.error.value).toBe('phone must be 10 digits {"field":"phone"}')
    expect(await editor.save()).toBe(false)
    expect(editor.error.value).toBe('Network error while saving.')
    expect(editor.form.value!.phone).toBe('9876543210')
    expect(await editor.save()).toBe(true)
    // A medical history written on the profile meanwhile is not sent back over.
    expect(net.callsTo('PUT /registration/patients/p1').at(-1)?.body).toEqual({
      phone: '9876543210',
    })
    // Saved: nothing is left to send.
    expect(await editor.save()).toBe(true)
    expect(net.callsTo('PUT /registration/patients/p1')).toHaveLength(3)
  })

  it('refuses locally when a name is cleared', async () => {
    fakeFetch({
      'GET /registration/patients/p1': { body: { data: record } },
      'GET /registration/field-config': { body: { data: [] } },
    })
    const editor = usePatientEditor(ref('p1'))
    await editor.load()
    editor.form.value!.last_name = ''
    expect(await editor.save()).toBe(false)
    expect(editor.error.value).toBe('First Name, Last Name, and Gender are required.')
  })
})
