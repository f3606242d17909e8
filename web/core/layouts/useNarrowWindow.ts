import { onBeforeUnmount, ref, type Ref } from 'vue'

/** Below this CSS width (a 1366-pixel screen zoomed past 150 %) side panels collapse. */
export const NARROW_WINDOW = '(max-width: 899px)'

/** True while the window is narrower than NARROW_WINDOW; follows resizing and zoom. */
export function useNarrowWindow(): Ref<boolean> {
  const query = window.matchMedia?.(NARROW_WINDOW)
  const narrow = ref(query?.matches ?? false)
  const update = (event: MediaQueryListEvent) => (narrow.value = event.matches)
  query?.addEventListener('change', update)
  onBeforeUnmount(() => query?.removeEventListener('change', update))
  return narrow
}
