import { flushPromises, mount } from '@vue/test-utils'
import { describe, expect, it, vi } from 'vitest'
import { defineComponent, h } from 'vue'
import { ApiError } from '@/core/api/errors'
import { useCatalogEditor } from './useCatalogEditor'

interface Row {
  id: string
  name: string
}

function harness(save: (draft: Partial<Row>) => Promise<unknown>) {
  const load = vi.fn(async (): Promise<Row[]> => [{ id: 'a', name: 'Alpha' }])
  let editor!: ReturnType<typeof useCatalogEditor<Row>>
  mount(
    defineComponent({
      setup() {
        editor = useCatalogEditor<Row>({
          load,
          save,
          blank: () => ({ name: '' }),
          loadFailed: 'Failed to load',
          saveFailed: 'Failed to save',
        })
        return () => h('div')
      },
    }),
  )
  return { editor: () => editor, load }
}

describe('useCatalogEditor', () => {
  it('edits a copy, saves, closes and reloads', async () => {
    const save = vi.fn(async () => undefined)
    const { editor, load } = harness(save)
    await flushPromises()
    expect(editor().rows.value).toHaveLength(1)
    editor().openEdit(editor().rows.value[0]!)
    editor().draft.value.name = 'Beta'
    expect(editor().rows.value[0]!.name).toBe('Alpha')
    await editor().save()
    expect(save).toHaveBeenCalledWith({ id: 'a', name: 'Beta' })
    expect(editor().dialogOpen.value).toBe(false)
    expect(load).toHaveBeenCalledTimes(2)
  })

  it('keeps the dialog and what was typed when the save is refused', async () => {
    const refusal = new ApiError('refused', 409, 'Name already used')
    const { editor, load } = harness(async () => Promise.reject(refusal))
    await flushPromises()
    editor().openNew()
    editor().draft.value.name = 'Duplicate'
    await editor().save()
    expect(editor().dialogOpen.value).toBe(true)
    expect(editor().draft.value.name).toBe('Duplicate')
    expect(editor().error.value).toBe('Name already used')
    expect(editor().saving.value).toBe(false)
    expect(load).toHaveBeenCalledTimes(1)
  })
})
