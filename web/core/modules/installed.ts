import type { ModuleDescriptor } from './define'

// Every web/modules/<m>/index.ts found at build time, in a chunk of their own that registry.ts
// loads after the first screen. A module whose folder is absent is simply not here.
const found = import.meta.glob<ModuleDescriptor>('../../modules/*/index.ts', {
  eager: true,
  import: 'default',
})

export const installed: readonly ModuleDescriptor[] = Object.values(found)
