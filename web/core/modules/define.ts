import type { Component } from 'vue'
import type { RouteRecordRaw } from 'vue-router'
import type { Role } from '@/core/auth/types'

// Each module describes itself in web/modules/<m>/index.ts with defineModule(): its routes,
// navigator targets, menu, shortcuts and palette entries. Core reads the descriptors and never
// imports a module's screens or names a module: every screen is a loader, loaded on first use.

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

/**
 * What a menu entry, shortcut or palette entry does:
 * - `to`: a plain navigation to an address;
 * - `open`: the module navigator's target, in this module unless `module` names another;
 * - `appTab`: an application-wide address tab.
 * A `to` address without a route, or an `open` of a module or target that is not installed,
 * is shown disabled (menus) or left out (palette, shortcuts): never a path to the error screen.
 */
export type NavAction =
  | { to: string }
  | { open: string; module?: string }
  | { appTab: { id: string; label: string; path: string } }

export interface MenuEntry {
  /** The menu's id, a dot and a short name: `reception.new`. Carries no behaviour. */
  id: string
  label: string
  icon?: string
  action: NavAction
}

export type MenuItemDef = MenuEntry | 'separator'

export interface ModuleMenu {
  label: string
  /** PrimeIcons class or one of the frame's own icons (vl-stethoscope, vl-bed, vl-pill, vl-flask). */
  icon: string
  /** Place among the title bar's menus (ascending). */
  order: number
  /** Only these roles see the menu; absent: everyone. */
  roles?: Role[]
  items: MenuItemDef[]
}

export interface ShortcutDef {
  /** "Ctrl+Shift+R", "Ctrl+Q": Ctrl stands for Cmd as well. */
  keys: string
  action: NavAction
  /** What the shortcut overlay calls it; absent: the name of the screen it opens. */
  label?: string
  /** Only these roles run it; for others the key is swallowed and nothing happens. */
  roles?: Role[]
}

export interface PaletteEntryDef {
  label: string
  icon: string
  action: NavAction
  roles?: Role[]
}

/**
 * A piece a module lends to another module's screen, in a slot the host screen names and looks up
 * with `slotPiece(name)` ('ipd.census.billing'); without the lending module the slot is empty and
 * the host leaves the piece out.
 */
export interface SlotPiece {
  /** What the host draws in its centre, given the host's record (e.g. `admissionId`). */
  component: Loader
  /** What the host draws in its right panel for the same record. */
  rightPanel?: Loader
}

export interface ModuleDescriptor {
  /** The navigator's module key: navigateTo('opd', 'queue'). */
  id: string
  /**
   * The module's menu id, also its id as the application's active module (`ruzodoruzo` for
   * `opd`); defaults to `id`. This descriptor is the one place that pairs the two.
   */
  menuId?: string
  /** The module page the navigator opens tabs on; defaults to `/<id>`. */
  page?: string
  /** Routes inside the application frame (sign-in required). Components must be lazy. */
  routes?: RouteRecordRaw[]
  /**
   * Routes outside every frame, open without sign-in: a screen that holds a credential of its own
   * (the waiting-hall display). Components must be lazy.
   */
  standaloneRoutes?: RouteRecordRaw[]
  /** Links on the sign-in screen to standalone routes (a PC nobody signs in to). */
  signInLinks?: { label: string; to: string }[]
  /** Routes inside the administration area (administrators only), relative to /admin. */
  adminRoutes?: RouteRecordRaw[]
  /** The administration frame (provided by the admin module). */
  adminFrame?: Loader
  /** Navigator targets by name: navigateTo(id, name, options). */
  targets?: Record<string, NavTarget>
  /**
   * Tabs lent to other modules' tab lists, by host module: `{ lab: { walkin: {...} } }` makes
   * navigateTo('lab', 'walkin') open this module's screen in the laboratory. Gone with this module.
   */
  lendsTargets?: Record<string, Record<string, NavTarget>>
  /** Pieces lent to other modules' screens, by slot name (see SlotPiece). */
  slots?: Record<string, SlotPiece>
  /** Roles that may open this module's routes; absent means every signed-in user. */
  roles?: Role[]
  /** The module's title-bar menu. */
  menu?: ModuleMenu
  /** Keys that reach the module from anywhere in the frame; they make it the active module. */
  shortcuts?: ShortcutDef[]
  /** The command palette's "Navigate" entries. */
  palette?: PaletteEntryDef[]
}

export function defineModule(descriptor: ModuleDescriptor): ModuleDescriptor {
  return descriptor
}

export function menuIdOf(module: ModuleDescriptor): string {
  return module.menuId ?? module.id
}

export function pageOf(module: ModuleDescriptor): string {
  return module.page ?? `/${module.id}`
}

/** True when a role list admits the role (no list: everyone). */
export function roleAllowed(roles: readonly Role[] | undefined, role: Role | null): boolean {
  return !roles || (role !== null && roles.includes(role))
}

/** A module's navigator target among these descriptors: its own, else one another lends it. */
export function targetIn(
  list: readonly ModuleDescriptor[],
  module: string,
  target: string,
): NavTarget | undefined {
  const host = list.find((m) => m.id === module)
  if (!host) return undefined
  return host.targets?.[target] ?? list.map((m) => m.lendsTargets?.[module]?.[target]).find(Boolean)
}
