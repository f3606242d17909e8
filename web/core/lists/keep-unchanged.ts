/**
 * A reloaded list in the new answer's order, where every row equal to one already shown is the
 * shown row itself: screens keyed by id then redraw only the rows that changed (one token
 * called redraws its card, not the whole board). Rows are compared field by field, one level
 * deep; nested objects and arrays count as changed unless they are the same value.
 */
export function keepUnchanged<T extends object>(
  shown: readonly T[],
  answer: readonly T[],
  key: (row: T) => string | number,
): T[] {
  if (shown.length === 0) return answer.slice()
  const byKey = new Map<string | number, T>()
  for (const row of shown) byKey.set(key(row), row)
  return answer.map((row) => {
    const before = byKey.get(key(row))
    return before !== undefined && sameFields(before, row) ? before : row
  })
}

function sameFields(a: object, b: object): boolean {
  const left = a as Record<string, unknown>
  const right = b as Record<string, unknown>
  const keys = Object.keys(left)
  if (keys.length !== Object.keys(right).length) return false
  return keys.every((k) => Object.is(left[k], right[k]) && k in right)
}
