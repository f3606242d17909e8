import { onBeforeUnmount } from 'vue'
import { useModuleStore } from './module-store'

/** Registers a module page as the current module for as long as it is on screen. */
export function useModuleNav(id: string): void {
  const store = useModuleStore()
  store.setModule(id)
  onBeforeUnmount(() => {
    // A newer page may already have registered itself.
    if (store.currentModule === id) store.clearModule()
  })
}
