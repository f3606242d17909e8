import { onMounted, ref, type Ref } from 'vue'
import { errorText } from '@/core/api/errors'

/**
 * The list-and-dialog pattern of the catalogue screens (departments, charges, drugs, ...): load on
 * opening, a dialog with a draft copy for a new or an edited row, save and reload. A failed save
 * keeps the dialog and the draft as they were, with the failure in `error`.
 */
export function useCatalogEditor<T>(options: {
  load: () => Promise<T[]>
  save: (draft: Partial<T>) => Promise<unknown>
  blank: () => Partial<T>
  /** The draft of an edited row; a shallow copy of the row by default. */
  toDraft?: (row: T) => Partial<T>
  loadFailed: string
  saveFailed: string
}) {
  const rows = ref([]) as Ref<T[]>
  const loading = ref(false)
  const error = ref('')
  const dialogOpen = ref(false)
  const saving = ref(false)
  const draft = ref({}) as Ref<Partial<T>>

  async function load(): Promise<void> {
    loading.value = true
    error.value = ''
    try {
      rows.value = await options.load()
    } catch (e) {
      error.value = errorText(e, options.loadFailed)
    } finally {
      loading.value = false
    }
  }

  function open(row: Partial<T>): void {
    draft.value = row
    error.value = ''
    dialogOpen.value = true
  }

  async function save(): Promise<void> {
    saving.value = true
    error.value = ''
    try {
      await options.save(draft.value)
      dialogOpen.value = false
      await load()
    } catch (e) {
      error.value = errorText(e, options.saveFailed)
    } finally {
      saving.value = false
    }
  }

  onMounted(load)
  return {
    rows,
    loading,
    error,
    dialogOpen,
    saving,
    draft,
    load,
    openNew: () => open(options.blank()),
    openEdit: (row: T) => open(options.toDraft ? options.toDraft(row) : { ...row }),
    save,
  }
}
