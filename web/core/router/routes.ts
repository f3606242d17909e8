import type { RouteRecordRaw } from 'vue-router'
import type { ModuleDescriptor } from '@/core/modules/define'
import { adminOnly, rolesOnly } from './guard'

const AuthLayout = () => import('@/core/layouts/AuthLayout.vue')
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

/** The route table: core's screens plus every discovered module's routes. */
export function buildRoutes(modules: readonly ModuleDescriptor[]): RouteRecordRaw[] {
  const appRoutes = modules.flatMap((m) => withRoles(m.routes ?? [], m))
  const adminRoutes = modules.flatMap((m) => m.adminRoutes ?? [])
  const adminFrame = modules.find((m) => m.adminFrame)?.adminFrame

  const routes: RouteRecordRaw[] = [
    {
      path: '/',
      component: AuthLayout,
      children: [
        { path: '/login', name: 'Login', component: () => import('@/core/views/LoginView.vue') },
        {
          path: '/setup',
          name: 'ServerSetup',
          component: () => import('@/core/views/ServerSetupView.vue'),
        },
      ],
    },
    { path: '/', component: AppLayout, meta: { requiresAuth: true }, children: appRoutes },
    { path: '/home', redirect: '/reception' },
  ]
  // Every /admin address is for administrators, whether or not its screen is installed: others
  // go to reception before anything (even the error screen) is shown.
  routes.push({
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
  routes.push(
    { path: '/error', name: 'AppError', component: ErrorView },
    { path: '/:pathMatch(.*)*', name: 'NotFound', component: ErrorView, meta: { missing: true } },
  )
  return routes
}
