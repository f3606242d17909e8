import { computed, onBeforeUnmount, ref, watch, type Ref } from 'vue'

export interface ProgressiveOptions {
  /** Items drawn at once: enough to fill the screen. */
  first?: number
  /** Items added each animation frame after that. */
  step?: number
}

/**
 * A long list drawn in pieces: the first screenful at once, the rest a slice per animation frame,
 * so that a board of hundreds of cards shows its top within a frame instead of after drawing
 * every card. The count only grows while the list is on screen (a live update of a long list
 * redraws in place); an emptied list starts again from the first screenful.
 */
export function useProgressiveList<T>(items: Ref<readonly T[]>, options: ProgressiveOptions = {}) {
  const first = options.first ?? 60
  const step = options.step ?? 120
  const count = ref(first)
  let frame = 0

  function grow() {
    count.value += step
    frame = count.value < items.value.length ? requestAnimationFrame(grow) : 0
  }

  watch(
    () => items.value.length,
    (length) => {
      if (length === 0) count.value = first
      if (length > count.value && !frame) frame = requestAnimationFrame(grow)
    },
    { immediate: true },
  )
  onBeforeUnmount(() => cancelAnimationFrame(frame))

  const shown = computed(() =>
    items.value.length <= count.value ? items.value : items.value.slice(0, count.value),
  )
  const complete = computed(() => shown.value.length === items.value.length)
  return { shown, complete }
}
