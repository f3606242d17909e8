import { nextTick } from 'vue'
import type { Router } from 'vue-router'
import { loadVlComponents } from '@/core/components/register'
import { loadFullToolkit } from './full-toolkit'

/** Set in the first animation frame after the first routed screen is in the page. */
export const FIRST_SCREEN_MARK = 'velkor:first-screen'

/** The screens that can come first on a start; they are drawn without the component toolkit. */
export const SCREENS_WITHOUT_TOOLKIT = new Set(['Login', 'ServerSetup'])

/** What every other screen draws with: the whole toolkit and the shared Vl components. */
function loadScreenParts(): Promise<unknown> {
  return Promise.all([loadFullToolkit(), loadVlComponents()])
}

/**
 * Any other screen waits for the toolkit and the Vl components (and the router holds it until
 * the modules' routes are in). Once the first screen is drawn the modules' routes are fetched,
 * and the toolkit and the Vl components follow at the page's first use, while the user fills the
 * screen in: an untouched sign-in screen keeps its memory small. The mark is what the start-up
 * benchmark reads.
 */
export function watchFirstScreen(router: Router, loadModuleRoutes: () => Promise<void>): void {
  router.beforeResolve(async (to) => {
    if (!SCREENS_WITHOUT_TOOLKIT.has(String(to.name))) await loadScreenParts()
  })
  void router.isReady().then(async () => {
    await nextTick()
    requestAnimationFrame(() => {
      performance.mark(FIRST_SCREEN_MARK)
      setTimeout(() => {
        // A failure here is met again, and shown, by the next screen that needs them.
        void loadModuleRoutes().catch(() => undefined)
        void loadFullToolkit('on-first-use')
          .then(loadVlComponents)
          .catch(() => undefined)
      }, 0)
    })
  })
}
