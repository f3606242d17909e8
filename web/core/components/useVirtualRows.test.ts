import { describe, expect, it } from 'vitest'
import { rowWindow } from './useVirtualRows'

const base = { count: 10_000, columns: 1, rowHeight: 40, viewTop: 0, viewHeight: 400, overscan: 2 }

describe('rowWindow', () => {
  it.each([
    ['the top of a long list', {}, { start: 0, end: 12, padTop: 0, padBottom: (10_000 - 12) * 40 }],
    [
      'scrolled to the middle',
      { viewTop: 40_000 },
      { start: 998, end: 1012, padTop: 998 * 40, padBottom: (10_000 - 1012) * 40 },
    ],
    ['scrolled to the end', { viewTop: 399_600 }, { start: 9988, end: 10_000, padBottom: 0 }],
    ['a list below the visible part', { viewTop: -1000 }, { start: 0, end: 2 }],
    ['a list shorter than the view', { count: 3 }, { start: 0, end: 3, padBottom: 0 }],
    ['an empty list', { count: 0 }, { start: 0, end: 0, padTop: 0, padBottom: 0 }],
    // Grid: whole rows of four; the last row may be short.
    [
      'a grid of four per row',
      { count: 10, columns: 4, viewHeight: 40, overscan: 0 },
      { start: 0, end: 4, padBottom: 2 * 40 },
    ],
    [
      'the short last row of a grid',
      { count: 10, columns: 4, viewTop: 80, viewHeight: 40, overscan: 0 },
      { start: 8, end: 10, padTop: 80, padBottom: 0 },
    ],
  ])('%s', (_case, input, expected) => {
    expect(rowWindow({ ...base, ...input })).toMatchObject(expected)
  })

  it('keeps the whole height of the list, drawn rows plus padding, wherever it is scrolled', () => {
    for (const viewTop of [0, 1234, 55_555, 399_999, 500_000]) {
      const w = rowWindow({ ...base, viewTop })
      expect(w.padTop + (w.end - w.start) * 40 + w.padBottom).toBe(10_000 * 40)
    }
  })
})
