import type { RouteLocationNormalized } from 'vue-router'
import { useAuthStore } from '@/core/auth/store'
import { isHost } from '@/core/host/bridge'
import { getServerUrl } from '@/core/server/server-url'

// Runs before every navigation, in this order; a returned path is a redirect that passes the
// guard again.
export async function sessionGuard(to: RouteLocationNormalized): Promise<true | string> {
  const auth = useAuthStore()

  // 1. Setup is always open.
  if (to.path === '/setup') return true
  // 2. Inside the host, an installation without a server address goes to setup, session dropped.
  if (isHost()) {
    let address: string | null = null
    try {
      address = await getServerUrl()
    } catch (error) {
      console.error('[Velkor] Could not read server URL from store:', error)
    }
    if (!address) {
      auth.clearLocal()
      return '/setup'
    }
  }
  // 3. An expired stored session is ended (the server is told).
  if (auth.tokenExpired()) await auth.logout()
  // 4.
  if (to.path === '/') return auth.token ? '/reception' : '/login'
  // 5.
  if (to.matched.some((record) => record.meta.requiresAuth) && !auth.token) return '/login'
  // 6.
  if (auth.token && to.path === '/login') return '/reception'
  // 7.
  return true
}

/** Administration routes: administrators only; everyone else goes to reception. */
export function adminOnly(): true | string {
  return useAuthStore().role === 'ADMIN' ? true : '/reception'
}

/** A module limited to some roles turns the others away to reception. */
export function rolesOnly(to: RouteLocationNormalized): true | string {
  const roles = to.meta.roles
  if (!roles) return true
  const role = useAuthStore().role
  return role && roles.includes(role) ? true : '/reception'
}
