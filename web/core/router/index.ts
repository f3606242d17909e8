import {
  createRouter,
  createWebHistory,
  type RouteLocationNormalized,
  type Router,
  type RouterHistory,
} from 'vue-router'
import type { Role } from '@/core/auth/types'
import { modules } from '@/core/modules/registry'
import { loadPage } from '@/core/startup/page'
import { sessionGuard } from './guard'
import { setRouter } from './instance'
import { buildRoutes } from './routes'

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

export function createAppRouter(history: RouterHistory = createWebHistory()): Router {
  const router = createRouter({ history, routes: buildRoutes(modules()) })
  router.beforeEach((to) => sessionGuard(to))
  router.onError((error, to) => handleNavigationError(router, error, to))
  setRouter(router)
  return router
}
