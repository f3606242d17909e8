import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { fakeFetch } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import type { QueueRow } from '../types'
import { lineFromDrug, rxPayload } from './rx-rules'
import { SEARCH_DELAY_MS, useDrugSearch } from './useDrugSearch'

const drug = (name: string, stock = 5) => ({ id: name, name, stock })

let scope: ReturnType<typeof effectScope>
beforeEach(() => {
  freshPage()
  storeSession('tok', null, { role: 'DOCTOR', facilityId: 'fac-1' })
  vi.useFakeTimers()
})
afterEach(() => {
  scope?.stop()
  vi.useRealTimers()
})

function search() {
  scope = effectScope()
  return scope.run(() => useDrugSearch())!
}

describe('prescription lines', () => {
  it.each([
    [
      { id: 'd', name: 'Crocin', standard_doses: [{ strength: '500mg' }, { strength: '650mg' }] },
      '500mg',
    ],
    [{ id: 'd', name: 'Otrivin', standard_doses: [] }, ''],
    [{ id: 'd', name: 'Otrivin' }, ''],
  ])('a formulary drug becomes a line with its first strength', (formulary, dosage) => {
    const line = lineFromDrug(formulary)
    expect(line).toEqual({
      drugName: formulary.name,
      dosage,
      frequency: '1-0-1',
      duration: '5 Days',
      instructions: '',
      drugId: 'd', // kept for the safety check, left out of the printout
    })
    expect(rxPayload({ token_id: 't' } as QueueRow, [line]).items[0]).not.toHaveProperty('drugId')
  })

  it('prints the whole opened row and the lines in table order', () => {
    const row = {
      token_id: 't',
      visit_id: 'v',
      token_number: 4,
      extra: 'kept',
    } as unknown as QueueRow
    const items = [lineFromDrug(drug('A')), { ...lineFromDrug(drug('B')), note: 'suggested' }]
    const payload = rxPayload(row, items)
    expect(payload.patient).toBe(row)
    expect(payload.items.map((l) => l.drugName)).toEqual(['A', 'B'])
    expect(payload.items[1]).toMatchObject({ note: 'suggested' })
  })
})

describe('formulary search', () => {
  it('waits for two characters and 300 ms after the last key', async () => {
    const net = fakeFetch({
      'GET /dirirar/drugs/search?q=cro': { body: { drugs: [drug('Crocin')] } },
    })
    const s = search()
    s.setText('c')
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS)
    expect(net.calls).toHaveLength(0)
    s.setText('cr')
    await vi.advanceTimersByTimeAsync(100)
    s.setText('cro')
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS)
    expect(net.calls.map((c) => c.path)).toEqual(['/dirirar/drugs/search?q=cro'])
    expect(s.results.value.map((d) => d.name)).toEqual(['Crocin'])
    expect(s.open.value).toBe(true)
  })

  it('keeps the results of the last good search when a later one fails', async () => {
    fakeFetch({
      'GET /dirirar/drugs/search?q=cro': { body: { drugs: [drug('Crocin')] } },
      'GET /dirirar/drugs/search?q=crox': { status: 500, body: { error: 'down', drugs: [] } },
    })
    const s = search()
    s.setText('cro')
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS)
    s.setText('crox')
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS)
    expect(s.results.value.map((d) => d.name)).toEqual(['Crocin'])
  })

  it('drops an answer that arrives after the text changed', async () => {
    let release!: () => void
    const held = new Promise<void>((resolve) => (release = resolve))
    fakeFetch({
      'GET /dirirar/drugs/search?q=par': async () => (
        await held,
        { body: { drugs: [drug('Old')] } }
      ),
      'GET /dirirar/drugs/search?q=pan': { body: { drugs: [drug('Pantocid')] } },
    })
    const s = search()
    s.setText('par')
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS)
    s.setText('pan')
    await vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS)
    release()
    await vi.advanceTimersByTimeAsync(0)
    expect(s.results.value.map((d) => d.name)).toEqual(['Pantocid'])
  })
})
