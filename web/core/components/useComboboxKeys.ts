import { computed, ref, watch, type Ref } from 'vue'

/**
 * The keys of a search field with a list under it, as in every combobox: the arrow keys move the
 * highlight (the first row whenever new results arrive), Enter picks the highlighted row and
 * Escape closes the list. Only a row the user can see is picked, so Enter before the results
 * arrive does nothing; Escape closes the list only, never a dialog around the field.
 */
export function useComboboxKeys<T>(options: {
  results: Ref<readonly T[]>
  open: Ref<boolean>
  choose: (row: T) => void
  /** The id of the list element; each row's id is `${listId}-${index}`. */
  listId: string
}) {
  const { results, open, choose, listId } = options
  const active = ref(0)
  const shown = computed(() => open.value && results.value.length > 0)
  watch(results, () => (active.value = 0))

  function onKeydown(event: KeyboardEvent) {
    const last = results.value.length - 1
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      if (last < 0) return
      event.preventDefault()
      if (!open.value) {
        open.value = true
        return
      }
      const step = event.key === 'ArrowDown' ? 1 : -1
      active.value = Math.min(last, Math.max(0, active.value + step))
      document.getElementById(`${listId}-${active.value}`)?.scrollIntoView({ block: 'nearest' })
    } else if (event.key === 'Enter') {
      const row = shown.value ? results.value[active.value] : undefined
      if (row === undefined) return
      event.preventDefault()
      choose(row)
    } else if (event.key === 'Escape' && shown.value) {
      event.preventDefault()
      event.stopPropagation()
      open.value = false
    }
  }

  return { active, shown, onKeydown }
}
