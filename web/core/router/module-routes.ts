import type { Router } from 'vue-router'
import type { ModuleDescriptor } from '@/core/modules/define'
import { loadOnce } from '@/core/startup/load-once'
import { addModuleRoutes } from './routes'

/** Screens shown without the modules: the first screens of a start and the error screen. */
const SCREENS_WITHOUT_MODULES = new Set(['Login', 'ServerSetup', 'AppError'])

/**
 * Installs the guard that holds every other navigation until the modules' routes are added, then
 * resolves it again against the complete table: a deep link or a reload on a module's address
 * lands on its screen, and the not-found screen only decides once every route is known. `/`
 * passes (the session guard only redirects it), so a start on it draws sign-in without waiting.
 * A failed load shows the error screen and is tried again by the next navigation. Returns the
 * function that loads and adds the routes (once), also called once the first screen is drawn.
 */
export function addModuleRoutesOnDemand(
  router: Router,
  load: () => Promise<readonly ModuleDescriptor[]>,
): () => Promise<void> {
  let added = false
  const register = loadOnce(() =>
    load().then((modules) => {
      addModuleRoutes(router, modules)
      added = true
    }),
  )
  router.beforeEach(async (to) => {
    if (added || to.path === '/' || SCREENS_WITHOUT_MODULES.has(String(to.name))) return true
    try {
      await register()
    } catch (error) {
      // The address still matches the catch-all, for which the router's error handler shows
      // nothing: the error screen is where this navigation goes.
      console.error('[Velkor Router] Navigation error:', error)
      const msg = error instanceof Error ? error.message : String(error)
      return { name: 'AppError', query: { msg, code: to.fullPath } }
    }
    return to.fullPath
  })
  return register
}
