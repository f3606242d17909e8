import { describe, expect, it } from 'vitest'
import { keepUnchanged } from './keep-unchanged'

interface Row {
  id: string
  status: string
  note?: string | null
}
const key = (row: Row) => row.id

describe('keepUnchanged', () => {
  it('keeps the shown object of every equal row and takes the changed ones from the answer', () => {
    const shown: Row[] = [
      { id: 'a', status: 'WAITING' },
      { id: 'b', status: 'WAITING' },
      { id: 'c', status: 'WAITING', note: null },
    ]
    const answer: Row[] = [
      { id: 'b', status: 'CALLED' },
      { id: 'a', status: 'WAITING' },
      { id: 'c', status: 'WAITING', note: null },
      { id: 'd', status: 'WAITING' },
    ]
    const merged = keepUnchanged(shown, answer, key)
    expect(merged.map((r) => r.id)).toEqual(['b', 'a', 'c', 'd'])
    expect(merged[0]).toBe(answer[0])
    expect(merged[1]).toBe(shown[0])
    expect(merged[2]).toBe(shown[2])
    expect(merged[3]).toBe(answer[3])
  })

  it.each([
    ['a field added', { id: 'a', status: 'WAITING', note: 'x' }],
    ['a field gone', { id: 'a' } as Row],
    ['a field emptied', { id: 'a', status: '' }],
  ])('takes the answer row when %s', (_case, changed) => {
    const shown: Row[] = [{ id: 'a', status: 'WAITING' }]
    expect(keepUnchanged(shown, [changed], key)[0]).toBe(changed)
  })

  it('drops the rows the answer no longer has', () => {
    const shown: Row[] = [
      { id: 'a', status: 'WAITING' },
      { id: 'b', status: 'WAITING' },
    ]
    expect(keepUnchanged(shown, [{ id: 'b', status: 'WAITING' }], key)).toEqual([shown[1]])
  })
})
