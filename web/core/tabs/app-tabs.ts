import { defineStore } from 'pinia'
import { ref } from 'vue'
import { getRouter } from '@/core/router/instance'

// The application-wide tab list: address-based tabs, used by a few screens for navigation.

export interface AppTab {
  id: string
  label: string
  path: string
  icon?: string
  color?: string
}

/** A module's menu id (`reception`, `ruzodoruzo`, ...): see the descriptors' `menuId`. */
export type ActiveModule = string

export const useTabsStore = defineStore('tabs', () => {
  // --- state
  const tabs = ref<AppTab[]>([])
  const activeTabId = ref<string | null>(null)
  const activeModule = ref<ActiveModule>('reception')

  // --- actions
  function go(path: string) {
    const router = getRouter()
    if (router.currentRoute.value.path !== path) void router.push(path)
  }

  function openTab(tab: AppTab) {
    if (!tabs.value.some((t) => t.id === tab.id)) tabs.value.push(tab)
    activeTabId.value = tab.id
    go(tab.path)
  }

  function closeTab(id: string) {
    const index = tabs.value.findIndex((t) => t.id === id)
    if (index < 0) return
    tabs.value.splice(index, 1)
    if (activeTabId.value !== id) return
    const next = tabs.value[Math.max(0, index - 1)]
    if (next) {
      activeTabId.value = next.id
      go(next.path)
    } else {
      activeTabId.value = null
      go('/home')
    }
  }

  function activateTabByPath(path: string) {
    const tab = tabs.value.find((t) => t.path === path)
    if (tab) activeTabId.value = tab.id
  }

  function setActiveModule(id: ActiveModule) {
    activeModule.value = id
  }

  return { tabs, activeTabId, activeModule, openTab, closeTab, activateTabByPath, setActiveModule }
})
