import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { effectScope } from 'vue'
import { fakeFetch, type Reply } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { FakeEventSource } from '../testing/fake-event-source'
import { useOpdQueue } from '../queue/useOpdQueue'
import type { QueueRow } from '../types'
import { loadDraft } from './note-drafts'
import { useDesk } from './useDesk'

const row = (n: number): QueueRow => ({
  token_id: `t${n}`,
  visit_id: `v${n}`,
  token_number: n,
  first_name: `First${n}`,
  last_name: `Last${n}`,
  mrn: `M${n}`,
  token_status: 'WAITING',
  visit_status: 'WAITING',
  is_priority: false,
})

/** The answers of a visit whose note names patient `p{n}`. */
function visitRoutes(n: number, note: Reply | (() => Promise<Reply>)) {
  return {
    [`GET /clinical/notes/visit/v${n}`]: note,
    [`GET /zodoza/orders/visit/v${n}`]: { body: { testIds: [] } },
    [`GET /dirirar/patients/p${n}/history`]: {
      body: { visits: [{ visit_date: '2026-01-01T10:00:00Z', diagnosis: `dx${n}` }] },
    },
    [`GET /dirirar/patients/p${n}/problems`]: {
      body: { problems: [{ id: `pr${n}`, icd10_code: `C${n}`, description: `problem ${n}` }] },
    },
    [`GET /dirirar/patients/p${n}/vitals/trend`]: {
      body: { labels: ['a'], datasets: [{ label: 'Pulse', data: [70 + n] }] },
    },
  }
}
const noteOf = (n: number, assessment = `<p>A${n}</p>`) => ({
  body: { note: { patient_id: `p${n}`, assessment } },
})

let scope: ReturnType<typeof effectScope>
function desk() {
  scope = effectScope()
  return scope.run(() => useDesk(useOpdQueue()))!
}

beforeEach(() => {
  freshPage()
  FakeEventSource.install()
  storeSession('tok', null, { username: 'doctor@x.test', role: 'DOCTOR', facilityId: 'fac-1' })
})
afterEach(() => scope?.stop())

describe("doctor's desk", () => {
  it('a fast switch never shows the first patient under the second', async () => {
    let releaseA!: () => void
    const slowA = new Promise<void>((resolve) => (releaseA = resolve))
    fakeFetch({
      ...visitRoutes(1, async () => (await slowA, noteOf(1))),
      ...visitRoutes(2, noteOf(2)),
    })
    const d = desk()
    void d.openVisit(row(1))
    await flushPromises()
    await d.openVisit(row(2))
    releaseA()
    await flushPromises()
    expect(d.selectedVisit.value).toBe('v2')
    expect(d.patientId.value).toBe('p2')
    expect(d.soap.assessment).toBe('<p>A2</p>')
    expect(d.problems.value.map((p) => p.id)).toEqual(['pr2'])
    expect(d.history.value[0]?.diagnosis).toBe('dx2')
    expect(d.trend.value.datasets[0]?.data).toEqual([72])
  })

  it('finds the patient through the visit when there is no note yet', async () => {
    const net = fakeFetch({
      ...visitRoutes(3, { body: { note: null } }),
      'GET /opd/visits/v3': { body: { visit: { patient_id: 'p3' } } },
    })
    const d = desk()
    await d.openVisit(row(3))
    expect(d.soap).toEqual({
      chiefComplaint: '',
      subjective: '',
      objective: '',
      assessment: '',
      plan: '',
    })
    expect(d.problems.value).toHaveLength(1)
    expect(net.callsTo('GET /dirirar/patients/p3/vitals/trend')).toHaveLength(1)
  })

  it('keeps unsaved typing as a draft, offers it back and removes it once saved', async () => {
    vi.useFakeTimers()
    const net = fakeFetch({
      ...visitRoutes(1, noteOf(1)),
      'POST /dirirar/notes': [
        { status: 500, text: 'oops' },
        { status: 201, body: { note: {} } },
      ],
    })
    const first = desk()
    await first.openVisit(row(1))
    first.editField('plan', '<p>Rest</p>')
    expect(first.unsaved.value).toBe(true)
    scope.stop() // the desk closes (or the application restarts)

    const second = desk()
    await second.openVisit(row(1))
    expect(second.soap.plan).toBe('')
    expect(second.draftOffer.value?.plan).toBe('<p>Rest</p>')
    second.restoreDraft()
    expect(second.soap).toMatchObject({ assessment: '<p>A1</p>', plan: '<p>Rest</p>' })

    second.prescription.value.push({
      drugName: 'Crocin',
      dosage: '',
      frequency: '',
      duration: '',
      instructions: '',
    })
    await second.saveNotes()
    expect(second.saveError.value).toBe('Failed to save notes')
    expect(second.soap.plan).toBe('<p>Rest</p>')
    expect(loadDraft('v1')?.plan).toBe('<p>Rest</p>')
    vi.advanceTimersByTime(3000)
    expect(second.saveError.value).toBe('')

    await second.saveNotes()
    expect(second.saveSuccess.value).toBe('Notes saved successfully')
    expect(second.unsaved.value).toBe(false)
    expect(loadDraft('v1')).toBeNull()
    expect(net.callsTo('POST /dirirar/notes')[1]!.body).toEqual({
      visitId: 'v1',
      chiefComplaint: '',
      subjective: '',
      objective: '',
      assessment: '<p>A1</p>',
      plan: '<p>Rest</p>',
      rxAiUsed: true,
    })
    vi.useRealTimers()
  })

  it('adds problems only with code and description, and drops a late answer after a switch', async () => {
    let releaseAdd!: (reply: Reply) => void
    const net = fakeFetch({
      ...visitRoutes(1, noteOf(1)),
      ...visitRoutes(2, noteOf(2)),
      'POST /dirirar/patients/p1/problems': () => new Promise<Reply>((r) => (releaseAdd = r)),
    })
    const d = desk()
    await d.openVisit(row(1))
    expect(await d.addProblem('   ', 'Fever')).toBe(false)
    expect(net.callsTo('POST /dirirar/patients/p1/problems')).toHaveLength(0)

    const adding = d.addProblem(' I10 ', ' Hypertension ')
    await flushPromises()
    expect(net.callsTo('POST /dirirar/patients/p1/problems')[0]!.body).toEqual({
      icd10Code: 'I10',
      description: 'Hypertension',
    })
    await d.openVisit(row(2))
    releaseAdd({
      status: 201,
      body: { problem: { id: 'late', icd10_code: 'I10', description: 'x' } },
    })
    expect(await adding).toBe(false)
    expect(d.problems.value.map((p) => p.id)).toEqual(['pr2'])
  })

  it('completing the visit closes it and reloads the queue', async () => {
    const net = fakeFetch({
      ...visitRoutes(1, noteOf(1)),
      'PATCH /opd/visits/v1/status': { body: { success: true } },
    })
    const d = desk()
    await d.openVisit(row(1))
    d.editField('plan', '<p>x</p>')
    expect(await d.completeVisit()).toBe(true)
    expect(d.selectedVisit.value).toBeNull()
    expect(d.soap.plan).toBe('')
    expect(loadDraft('v1')).toBeNull()
    expect(net.callsTo('PATCH /opd/visits/v1/status')[0]!.body).toEqual({ status: 'COMPLETED' })
  })

  it('asks for suggestions from Subjective and Assessment, appends them, and drops a late answer', async () => {
    let releaseFirst!: (reply: Reply) => void
    const suggested = (name: string): Reply => ({
      body: { suggestion: { items: [{ drugName: name, dosage: '1g', protocol: 'X' }] } },
    })
    const net = fakeFetch({
      ...visitRoutes(1, noteOf(1, '<p>Otitis media</p>')),
      ...visitRoutes(2, noteOf(2)),
      'POST /ai/suggest-rx': [
        suggested('Augmentin'),
        { body: { suggestion: { items: [] } } },
        { status: 500, text: 'down' },
      ],
    })
    const d = desk()
    await d.openVisit(row(1))
    d.editField('subjective', '<p>Ear pain</p>')
    d.addRxLine({ drugName: 'Typed', dosage: '', frequency: '', duration: '', instructions: '' })
    await d.suggestRx()
    expect(net.callsTo('POST /ai/suggest-rx')[0]!.body).toEqual({
      chiefComplaint: '<p>Ear pain</p>',
      diagnosis: '<p>Otitis media</p>',
    })
    // Suggested lines follow the typed ones and keep every field the server gave.
    expect(d.prescription.value.map((l) => l.drugName)).toEqual(['Typed', 'Augmentin'])
    expect(d.prescription.value[1]).toMatchObject({ dosage: '1g', protocol: 'X' })
    await d.suggestRx() // nothing suggested
    await d.suggestRx() // refused
    expect(d.prescription.value).toHaveLength(2)
    expect(d.suggesting.value).toBe(false)

    // An answer for the first patient arriving after the second was opened is dropped.
    net.calls.length = 0
    fakeFetch({
      ...visitRoutes(1, noteOf(1)),
      ...visitRoutes(2, noteOf(2)),
      'POST /ai/suggest-rx': () => new Promise<Reply>((r) => (releaseFirst = r)),
    })
    await d.openVisit(row(1))
    const late = d.suggestRx()
    await flushPromises()
    await d.openVisit(row(2))
    releaseFirst(suggested('Late'))
    await late
    await flushPromises()
    expect(d.prescription.value).toEqual([])
    expect(d.suggesting.value).toBe(false)
  })
})
