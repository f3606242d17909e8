import { beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { nextTick, ref } from 'vue'
import { NETWORK_ERROR_TEXT } from '@/core/api/errors'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage } from '@/core/testing/setup'
import { heldReply, inOrder, NO_CONNECTION } from '@/core/testing/replies'
import { useHistoryEditor } from './useHistoryEditor'
import { usePatientProfile } from './usePatientProfile'

const patient = (id: string, history: string | null = null) => ({
  id,
  mrn: `MRN-${id}`,
  first_name: 'Asha',
  last_name: 'Rao',
  gender: 'Female',
  past_medical_history: history,
})
const visit = {
  id: 'e1',
  type: 'OPD_VISIT',
  event_date: '2026-03-01T10:00:00Z',
  ref_id: 'General',
  summary: 'Token #3',
  status: 'WAITING',
}

beforeEach(freshPage)

describe('patient profile', () => {
  it('shows the patient with no events when the timeline fails', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    fakeFetch({
      'GET /registration/patients/p1': { body: { data: patient('p1') } },
      'GET /registration/patients/p1/timeline': inOrder(NO_CONNECTION),
    })
    const profile = usePatientProfile(ref('p1'))
    expect(profile.loading.value).toBe(true)
    await flushPromises()
    expect(profile.loading.value).toBe(false)
    expect(profile.patient.value?.mrn).toBe('MRN-p1')
    expect(profile.events.value).toEqual([])
  })

  it.each<[string, Reply | typeof NO_CONNECTION, string]>([
    ['an unknown id', { status: 404, body: { error: 'Patient not found' } }, 'Patient not found.'],
    ['a refusal', { status: 500, body: { error: 'Database busy' } }, 'Database busy'],
    ['no connection', NO_CONNECTION, NETWORK_ERROR_TEXT],
  ])('says why no patient is shown for %s, and logs it', async (_, reply, text) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    fakeFetch({
      'GET /registration/patients/nope': inOrder(reply),
      'GET /registration/patients/nope/timeline': { status: 404, body: {} },
    })
    const profile = usePatientProfile(ref('nope'))
    await flushPromises()
    expect(profile.patient.value).toBeNull()
    expect(profile.loading.value).toBe(false)
    expect(profile.loadError.value).toBe(text)
    expect(error).toHaveBeenCalledWith('Error loading patient profile', expect.anything())
  })

  it('applies only the newest patient when the id changes during a load', async () => {
    const slow = heldReply()
    fakeFetch({
      'GET /registration/patients/a': () => slow.reply,
      'GET /registration/patients/a/timeline': { body: { data: [visit] } },
      'GET /registration/patients/b': { body: { data: patient('b') } },
      'GET /registration/patients/b/timeline': { body: { data: [] } },
    })
    const id = ref('a')
    const profile = usePatientProfile(id)
    await nextTick()
    id.value = 'b'
    await flushPromises()
    slow.release({ body: { data: patient('a') } })
    await flushPromises()
    expect(profile.patient.value?.id).toBe('b')
    expect(profile.events.value).toEqual([])
  })
})

describe('medical history editor', () => {
  const PUT = 'PUT /registration/patients/p1'

  it('saves the text and closes; a refusal or failure keeps the editor open with the text', async () => {
    const net = fakeFetch({
      [PUT]: inOrder({ status: 400, body: { error: 'no' } }, NO_CONNECTION, {
        body: { data: patient('p1', '') },
      }),
    })
    const current = ref(patient('p1', 'Asthma'))
    const saved = vi.fn()
    const editor = useHistoryEditor(current, saved)
    editor.start()
    expect(editor.text.value).toBe('Asthma')
    editor.text.value = ''

    await editor.save()
    expect([editor.error.value, editor.editing.value, editor.text.value]).toEqual([
      'Failed to save history.',
      true,
      '',
    ])
    await editor.save()
    expect(editor.error.value).toBe('Network error.')
    await editor.save()
    expect([editor.error.value, editor.editing.value]).toEqual(['', false])
    expect(saved).toHaveBeenCalledExactlyOnceWith('')
    expect(net.calls.map((c) => c.body)).toEqual([
      { past_medical_history: '' },
      { past_medical_history: '' },
      { past_medical_history: '' },
    ])
  })

  it('discards the edit on cancel and starts again from the stored history', () => {
    fakeFetch({})
    const editor = useHistoryEditor(ref(patient('p1', 'Asthma')), () => {})
    editor.start()
    editor.text.value = 'changed'
    editor.cancel()
    editor.start()
    expect(editor.text.value).toBe('Asthma')
  })
})
