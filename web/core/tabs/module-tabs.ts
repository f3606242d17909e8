import { defineStore } from 'pinia'
import { markRaw, ref, type Component } from 'vue'

// One tab list per module page: the open work of that page, in opening order.

export interface WorkspaceTab {
  id: string
  label: string
  component: Component
  /** Absent: the module's default panel; null: the tab has no such panel. */
  leftPanel?: Component | null
  rightPanel?: Component | null
  props?: Record<string, unknown>
  icon?: string
  color?: string
}

function raw(component: Component | null | undefined) {
  return component ? markRaw(component) : component
}

function defineTabList(moduleId: string) {
  return defineStore(`tabs:${moduleId}`, () => {
    // --- state
    const tabs = ref<WorkspaceTab[]>([])
    const activeTabId = ref<string | null>(null)

    // --- actions
    function openTab(tab: WorkspaceTab) {
      const existing = tabs.value.find((t) => t.id === tab.id)
      if (existing) {
        existing.component = markRaw(tab.component)
        if (tab.props !== undefined) existing.props = tab.props
        if ('leftPanel' in tab) existing.leftPanel = raw(tab.leftPanel)
        if ('rightPanel' in tab) existing.rightPanel = raw(tab.rightPanel)
        if ('icon' in tab) existing.icon = tab.icon
      } else {
        const added: WorkspaceTab = { ...tab, component: markRaw(tab.component) }
        if ('leftPanel' in tab) added.leftPanel = raw(tab.leftPanel)
        if ('rightPanel' in tab) added.rightPanel = raw(tab.rightPanel)
        tabs.value.push(added)
      }
      activeTabId.value = tab.id
    }

    function updateTab(id: string, changes: Partial<Omit<WorkspaceTab, 'id'>>) {
      const tab = tabs.value.find((t) => t.id === id)
      if (tab) Object.assign(tab, changes)
    }

    function closeTab(id: string) {
      const index = tabs.value.findIndex((t) => t.id === id)
      if (index < 0) return
      tabs.value.splice(index, 1)
      if (activeTabId.value !== id) return
      activeTabId.value = tabs.value[Math.max(0, index - 1)]?.id ?? null
    }

    function closeAllTabs() {
      tabs.value = []
      activeTabId.value = null
    }

    function activate(id: string) {
      if (tabs.value.some((t) => t.id === id)) activeTabId.value = id
    }

    return { tabs, activeTabId, openTab, updateTab, closeTab, closeAllTabs, activate }
  })
}

export type ModuleTabsStore = ReturnType<ReturnType<typeof defineTabList>>

const lists = new Map<string, ReturnType<typeof defineTabList>>()

/** The tab list of a module page ("reception", "opd", "lab", "pharmacy", "ipd", "billing"). */
export function useModuleTabs(moduleId: string): ModuleTabsStore {
  let useList = lists.get(moduleId)
  if (!useList) {
    useList = defineTabList(moduleId)
    lists.set(moduleId, useList)
  }
  return useList()
}
