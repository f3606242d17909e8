import type { RouteRecordRaw, Router } from 'vue-router'
import AuthLayout from '@/core/layouts/AuthLayout.vue'
import type { ModuleDescriptor } from '@/core/modules/define'
import LoginView from '@/core/views/LoginView.vue'
import { adminOnly, rolesOnly } from './guard'

// Sign-in, the commonest first screen, is part of the start-up code: no second round of requests
// before it can be drawn. Every other screen is loaded on first use.
const AppLayout = () => import('@/core/layouts/AppLayout.vue')
const ErrorView = () => import('@/core/views/ErrorView.vue')

function withRoles(routes: RouteRecordRaw[], module: ModuleDescriptor): RouteRecordRaw[] {
  if (!module.roles) return routes
  return routes.map((route) => ({
    ...route,
    meta: { ...route.meta, roles: module.roles },
    beforeEnter: rolesOnly,
  })) as RouteRecordRaw[]
}

/** The frame that module routes go into (sign-in required). */
export const APP_FRAME = 'AppFrame'

/**
 * Core's own screens. The modules' routes are added by addModuleRoutes once their descriptors are
 * loaded; until then every module address matches the catch-all, which the router must not show
 * before the modules are in (see module-routes.ts).
 */
export function coreRoutes(): RouteRecordRaw[] {
  return [
    {
      path: '/',
      component: AuthLayout,
      children: [
        { path: '/login', name: 'Login', component: LoginView },
        {
          path: '/setup',
          name: 'ServerSetup',
          component: () => import('@/core/views/ServerSetupView.vue'),
        },
      ],
    },
    {
      path: '/',
      name: APP_FRAME,
      component: AppLayout,
      meta: { requiresAuth: true },
      children: [
        {
          path: '/settings/printers',
          name: 'Printers',
          component: () => import('@/core/views/PrintersView.vue'),
        },
      ],
    },
    { path: '/home', redirect: '/reception' },
    { path: '/error', name: 'AppError', component: ErrorView },
    { path: '/:pathMatch(.*)*', name: 'NotFound', component: ErrorView, meta: { missing: true } },
  ]
}

/** Adds every installed module's routes to a router built from coreRoutes(). */
export function addModuleRoutes(router: Router, modules: readonly ModuleDescriptor[]): void {
  for (const route of modules.flatMap((m) => withRoles(m.routes ?? [], m))) {
    router.addRoute(APP_FRAME, route)
  }
  for (const route of modules.flatMap((m) => m.standaloneRoutes ?? [])) router.addRoute(route)
  const adminRoutes = modules.flatMap((m) => m.adminRoutes ?? [])
  const adminFrame = modules.find((m) => m.adminFrame)?.adminFrame
  // Every /admin address is for administrators, whether or not its screen is installed: others
  // go to reception before anything (even the error screen) is shown.
  router.addRoute({
    path: '/admin',
    component: adminFrame ?? AppLayout,
    meta: { requiresAuth: true },
    beforeEnter: adminOnly,
    children: [
      { path: '', redirect: '/admin/dashboard' },
      ...adminRoutes,
      {
        path: ':pathMatch(.*)*',
        name: 'AdminNotFound',
        component: ErrorView,
        meta: { missing: true },
      },
    ],
  })
}
