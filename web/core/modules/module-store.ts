import { defineStore } from 'pinia'
import { ref } from 'vue'

// Which module page is on screen and the state of its two side panels (title-bar toggles).
export const useModuleStore = defineStore('module', () => {
  // --- state
  const currentModule = ref('')
  const hasLeftPanel = ref(false)
  const hasRightPanel = ref(false)
  const leftPanelVisible = ref(true)
  const rightPanelVisible = ref(true)
  const leftPanelWidth = ref('250px')
  const rightPanelWidth = ref('260px')

  // --- actions
  function setModule(id: string) {
    currentModule.value = id
  }

  function clearModule() {
    currentModule.value = ''
  }

  /** Sets both presence and visibility of each panel. */
  function declarePanels(left: boolean, right: boolean) {
    hasLeftPanel.value = left
    leftPanelVisible.value = left
    hasRightPanel.value = right
    rightPanelVisible.value = right
  }

  function toggleLeftPanel() {
    leftPanelVisible.value = !leftPanelVisible.value
  }

  function toggleRightPanel() {
    rightPanelVisible.value = !rightPanelVisible.value
  }

  function setPanelWidths(left?: string, right?: string) {
    if (left) leftPanelWidth.value = left
    if (right) rightPanelWidth.value = right
  }

  return {
    currentModule,
    hasLeftPanel,
    hasRightPanel,
    leftPanelVisible,
    rightPanelVisible,
    leftPanelWidth,
    rightPanelWidth,
    setModule,
    clearModule,
    declarePanels,
    toggleLeftPanel,
    toggleRightPanel,
    setPanelWidths,
  }
})
