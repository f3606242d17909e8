import { loadOnce } from '@/core/startup/load-once'
import { targetIn, type ModuleDescriptor, type NavTarget, type SlotPiece } from './define'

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

/** A module's navigator target: its own, else one another installed module lends it. */
export function targetOf(module: string, target: string): NavTarget | undefined {
  return targetIn(modules(), module, target)
}

/** The piece an installed module lends to the slot, if any. */
export function slotPiece(name: string): SlotPiece | undefined {
  return modules()
    .map((m) => m.slots?.[name])
    .find(Boolean)
}

/** Replaces the installed modules (tests). */
export function setModulesForTests(list: ModuleDescriptor[]): void {
  descriptors = list
}
