import {
  createRouter,
  createWebHistory,
  type RouteLocationNormalized,
  type Router,
  type RouterHistory,
} from 'vue-router'
import type { Role } from '@/core/auth/types'
import type { ModuleDescriptor } from '@/core/modules/define'
import { loadModules } from '@/core/modules/registry'
import { loadPage } from '@/core/startup/page'
import { sessionGuard } from './guard'
import { setRouter } from './instance'
import { addModuleRoutesOnDemand } from './module-routes'
import { coreRoutes } from './routes'

declare module 'vue-router' {
  interface RouteMeta {
    requiresAuth?: boolean
    roles?: Role[]
    /** A catch-all: the address has no screen. */
    missing?: boolean
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error)
}

/** Where a failed navigation was going: a route, or a resolved address. */
type NavigationTarget = Pick<RouteLocationNormalized, 'fullPath' | 'meta'> & {
  name?: RouteLocationNormalized['name'] | null
}

/** A screen that cannot be loaded or a guard that throws lands on the error screen. */
export function handleNavigationError(
  router: Router,
  error: unknown,
  to: NavigationTarget | undefined,
): void {
  console.error('[Velkor Router] Navigation error:', error)
  const msg = messageOf(error)
  const code = to?.fullPath || 'unknown'
  if (to?.name === 'AppError' || to?.name === 'NotFound' || to?.meta?.missing) return
  router.push({ name: 'AppError', query: { msg, code } }).catch(() => {
    loadPage(`/error?msg=${encodeURIComponent(msg)}&code=${encodeURIComponent(code)}`)
  })
}

let registerModules: (() => Promise<void>) | null = null

/**
 * Loads the installed modules and adds their routes to the page's router, once. Any navigation
 * past the first screens waits for it by itself; start-up calls it early once sign-in is drawn.
 */
export function loadModuleRoutes(): Promise<void> {
  if (!registerModules) return Promise.reject(new Error('The router is not installed yet'))
  return registerModules()
}

/** `load`: where the installed modules come from (tests hand in their own). */
export function createAppRouter(
  history: RouterHistory = createWebHistory(),
  load: () => Promise<readonly ModuleDescriptor[]> = loadModules,
): Router {
  const router = createRouter({ history, routes: coreRoutes() })
  // First: the session guard then decides on the complete route table.
  registerModules = addModuleRoutesOnDemand(router, load)
  router.beforeEach((to) => sessionGuard(to))
  router.onError((error, to) => handleNavigationError(router, error, to))
  setRouter(router)
  return router
}
