import { getRouter } from '@/core/router/instance'
import { useTabsStore } from '@/core/tabs/app-tabs'
import { menuIdOf, type ModuleDescriptor, type NavAction } from './define'
import { navigateTo } from './navigator'
import { targetOf } from './registry'

// What the descriptors' menu entries, shortcuts and palette entries do, and whether they can.

/** Shown on a menu entry whose screen is not part of this installation yet. */
export const NOT_AVAILABLE_TEXT = 'Not available in this installation yet'

/** True when the address has a screen (the catch-all routes are marked `missing`). */
export function routeExists(path: string): boolean {
  const resolved = getRouter().resolve(path)
  return resolved.matched.length > 0 && !resolved.matched.some((record) => record.meta.missing)
}

/** True when the module is installed and offers the target. */
export function targetExists(module: string, target: string): boolean {
  return targetOf(module, target) !== undefined
}

/** The navigator module an `open` action names: its own `module`, else its owner. */
export function targetModule(action: { module?: string }, owner: ModuleDescriptor): string {
  return action.module ?? owner.id
}

export function isAvailable(action: NavAction, owner: ModuleDescriptor): boolean {
  if ('to' in action) return routeExists(action.to)
  if ('appTab' in action) return routeExists(action.appTab.path)
  return targetExists(targetModule(action, owner), action.open)
}

export function runAction(action: NavAction, owner: ModuleDescriptor): void {
  if ('to' in action) void getRouter().push(action.to)
  else if ('appTab' in action) useTabsStore().openTab({ ...action.appTab })
  else void navigateTo(targetModule(action, owner), action.open)
}

/** A shortcut also makes its module the application's active module. */
export function runShortcut(action: NavAction, owner: ModuleDescriptor): void {
  useTabsStore().setActiveModule(menuIdOf(owner))
  runAction(action, owner)
}
