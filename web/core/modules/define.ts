import type { Component } from 'vue'
import type { RouteRecordRaw } from 'vue-router'
import type { Role } from '@/core/auth/types'

// Each module describes itself in web/modules/<m>/index.ts with defineModule(). Core reads the
// descriptors and never imports a module's screens: every screen is a loader, loaded on first use.

export type Loader = () => Promise<Component | { default: Component }>

export type NavOptions = Record<string, unknown>

/** A screen that the module navigator opens as a tab of the module's tab list. */
export interface NavTarget {
  /** Tab id, unique within the module's tab list (a function for per-record tabs). */
  tabId: string | ((options: NavOptions) => string)
  label: string | ((options: NavOptions) => string)
  component: Loader
  /** Absent: the module's default panel; null: the tab has no such panel. */
  leftPanel?: Loader | null
  rightPanel?: Loader | null
  /** PrimeIcons class, e.g. "pi pi-users". */
  icon?: string
  color?: string
  /** Values handed to the centre screen and both panels. */
  props?: (options: NavOptions) => Record<string, unknown>
}

export interface ModuleDescriptor {
  /** The module key used by the navigator and menus: "reception", "opd", "ipd", "lab", ... */
  id: string
  /** Routes inside the application frame (sign-in required). Components must be lazy. */
  routes?: RouteRecordRaw[]
  /** Routes inside the administration area (administrators only), relative to /admin. */
  adminRoutes?: RouteRecordRaw[]
  /** The administration frame (provided by the admin module). */
  adminFrame?: Loader
  /** Navigator targets by name: navigateTo(id, name, options). */
  targets?: Record<string, NavTarget>
  /** Roles that may open this module's routes; absent means every signed-in user. */
  roles?: Role[]
}

export function defineModule(descriptor: ModuleDescriptor): ModuleDescriptor {
  return descriptor
}
