import type { ModuleDescriptor } from './define'

// Every web/modules/<m>/index.ts found at build time. A module whose folder is absent is simply
// not here. Descriptors are small (lazy loaders only), so reading them eagerly costs little.
const found = import.meta.glob<ModuleDescriptor>('../../modules/*/index.ts', {
  eager: true,
  import: 'default',
})

let descriptors: ModuleDescriptor[] = Object.values(found)

export function modules(): readonly ModuleDescriptor[] {
  return descriptors
}

export function findModule(id: string): ModuleDescriptor | undefined {
  return descriptors.find((m) => m.id === id)
}

/** Replaces the discovered modules (tests). */
export function setModulesForTests(list: ModuleDescriptor[]): void {
  descriptors = list
}
