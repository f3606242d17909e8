import { nextTick } from 'vue'
import type { Router } from 'vue-router'
import { loadFullToolkit } from './full-toolkit'

/** Set in the first animation frame after the first routed screen is in the page. */
export const FIRST_SCREEN_MARK = 'velkor:first-screen'

// The screens that can come first on a start and are drawn with the start-up preset alone.
const drawnWithStartupPreset = new Set(['Login', 'ServerSetup'])

/**
 * Any other screen waits for the rest of the toolkit; once the first screen is drawn it is
 * fetched anyway while the user reads the screen. The mark is what the start-up benchmark reads.
 */
export function watchFirstScreen(router: Router): void {
  router.beforeResolve(async (to) => {
    if (!drawnWithStartupPreset.has(String(to.name))) await loadFullToolkit()
  })
  void router.isReady().then(async () => {
    await nextTick()
    requestAnimationFrame(() => {
      performance.mark(FIRST_SCREEN_MARK)
      setTimeout(() => void loadFullToolkit(), 0)
    })
  })
}
