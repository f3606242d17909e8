import { loadOnce } from '@/core/startup/load-once'
import type { ModuleDescriptor } from './define'

// The installed modules' descriptors. Sign-in and setup need none of them, so they are not part
// of the start-up code: they are fetched once the first screen is drawn, and the router waits for
// them (and adds their routes) before any other screen. Everything that reads them runs on a
// screen after that point.
let descriptors: readonly ModuleDescriptor[] | null = null
const fetchInstalled = loadOnce(() =>
  import('./installed').then((found) => (descriptors = found.installed)),
)

/** Fetches the descriptors once; a failed fetch may be retried by the next call. */
export function loadModules(): Promise<readonly ModuleDescriptor[]> {
  return descriptors ? Promise.resolve(descriptors) : fetchInstalled()
}

export function modules(): readonly ModuleDescriptor[] {
  if (!descriptors) throw new Error('The modules are not loaded yet')
  return descriptors
}

export function findModule(id: string): ModuleDescriptor | undefined {
  return modules().find((m) => m.id === id)
}

/** Replaces the installed modules (tests). */
export function setModulesForTests(list: ModuleDescriptor[]): void {
  descriptors = list
}
