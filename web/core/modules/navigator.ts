import { nextTick, type Component } from 'vue'
import { handleNavigationError } from '@/core/router'
import { getRouter } from '@/core/router/instance'
import { useModuleTabs } from '@/core/tabs/module-tabs'
import { pageOf, type Loader, type NavOptions } from './define'
import { findModule, targetOf } from './registry'

async function load(loader: Loader): Promise<Component> {
  const loaded = await loader()
  return (loaded as { default?: Component }).default ?? (loaded as Component)
}

async function loadPanel(panel: Loader | null | undefined) {
  return panel ? load(panel) : panel
}

/**
 * The module navigator: goes to the module's page and opens the target's screen as a tab there.
 * An unknown target only switches to the page; a module that is not installed only logs.
 */
export async function navigateTo(
  module: string,
  target: string,
  options: NavOptions = {},
): Promise<void> {
  const descriptor = findModule(module)
  if (!descriptor) {
    console.warn(`[ModuleNavigator] Navigation target module "${module}" not configured.`)
    return
  }
  const router = getRouter()
  const path = pageOf(descriptor)
  await router.push(path)
  await nextTick()
  if (router.currentRoute.value.path !== path) return // turned away (signed out, no access)

  const entry = targetOf(module, target)
  if (!entry) return
  let loaded: [Component, Component | null | undefined, Component | null | undefined]
  try {
    loaded = await Promise.all([
      load(entry.component),
      loadPanel(entry.leftPanel),
      loadPanel(entry.rightPanel),
    ])
  } catch (error) {
    // A screen that cannot be loaded (a lost chunk, an old build) shows the error screen, as a
    // route's screen would, not the crash overlay.
    handleNavigationError(router, error, router.resolve(`${path}#${target}`))
    return
  }
  const [component, leftPanel, rightPanel] = loaded
  const id = typeof entry.tabId === 'function' ? entry.tabId(options) : entry.tabId
  const label = typeof entry.label === 'function' ? entry.label(options) : entry.label
  useModuleTabs(module).openTab({
    id,
    label,
    component,
    ...('leftPanel' in entry ? { leftPanel } : {}),
    ...('rightPanel' in entry ? { rightPanel } : {}),
    ...(entry.props ? { props: entry.props(options) } : {}),
    ...(entry.icon ? { icon: entry.icon } : {}),
    ...(entry.color ? { color: entry.color } : {}),
  })
}

/**
 * A button's way into another module's screen. The button is disabled (with a tooltip) while
 * `linkAvailable` is false, that is until the module that offers the target is installed.
 */
export interface NavLink {
  module: string
  target: string
}

export function navLink(module: string, target: string): NavLink {
  return { module, target }
}

export function linkAvailable(link: NavLink): boolean {
  return targetOf(link.module, link.target) !== undefined
}
