import { nextTick } from 'vue'
import type { Router } from 'vue-router'
import { loadFullToolkit } from './full-toolkit'

/** Set in the first animation frame after the first routed screen is in the page. */
export const FIRST_SCREEN_MARK = 'velkor:first-screen'

/** The screens that can come first on a start; they are drawn without the component toolkit. */
export const SCREENS_WITHOUT_TOOLKIT = new Set(['Login', 'ServerSetup'])

/**
 * Any other screen waits for the toolkit; once the first screen is drawn it is fetched at the
 * page's first use, while the user fills the screen in. The mark is what the start-up benchmark reads.
 */
export function watchFirstScreen(router: Router): void {
  router.beforeResolve(async (to) => {
    if (!SCREENS_WITHOUT_TOOLKIT.has(String(to.name))) await loadFullToolkit()
  })
  void router.isReady().then(async () => {
    await nextTick()
    requestAnimationFrame(() => {
      performance.mark(FIRST_SCREEN_MARK)
      setTimeout(() => void loadFullToolkit('on-first-use').catch(() => undefined), 0)
    })
  })
}
