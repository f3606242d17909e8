import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { defineComponent, h, nextTick, ref } from 'vue'
import { mount } from '@vue/test-utils'
import { useProgressiveList } from './progressive'

function board(items: ReturnType<typeof ref<number[]>>) {
  let exposed!: ReturnType<typeof useProgressiveList<number>>
  const wrapper = mount(
    defineComponent({
      setup() {
        exposed = useProgressiveList(items as never, { first: 3, step: 4 })
        return () =>
          h(
            'ul',
            exposed.shown.value.map((n) => h('li', n)),
          )
      },
    }),
  )
  return { wrapper, list: () => exposed }
}

describe('a long list drawn in pieces', () => {
  let frames: FrameRequestCallback[] = []
  const runFrame = async () => {
    const due = frames
    frames = []
    due.forEach((callback) => callback(0))
    await nextTick()
  }
  beforeEach(() => {
    frames = []
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      frames.push(callback)
      return frames.length
    })
    vi.stubGlobal('cancelAnimationFrame', () => {})
  })
  afterEach(() => vi.unstubAllGlobals())

  it('draws the first screenful at once and the rest a step per frame until all are drawn', async () => {
    const items = ref(Array.from({ length: 10 }, (_, i) => i))
    const { wrapper, list } = board(items)
    expect(wrapper.findAll('li')).toHaveLength(3)
    await runFrame()
    expect(wrapper.findAll('li')).toHaveLength(7)
    await runFrame()
    expect(wrapper.findAll('li')).toHaveLength(10)
    expect(list().complete.value).toBe(true)
    expect(frames).toHaveLength(0)
  })

  it('keeps what it drew when the list changes in place, and starts again after it empties', async () => {
    const items = ref(Array.from({ length: 10 }, (_, i) => i))
    const { wrapper } = board(items)
    await runFrame()
    await runFrame()
    items.value = Array.from({ length: 9 }, (_, i) => i + 100)
    await nextTick()
    expect(wrapper.findAll('li')).toHaveLength(9)
    items.value = []
    await nextTick()
    items.value = Array.from({ length: 10 }, (_, i) => i)
    await nextTick()
    expect(wrapper.findAll('li')).toHaveLength(3)
  })
})
