import { defineStore } from 'pinia'
import { ref } from 'vue'

// Display mode: kiosk enlarges text and list rows for touch screens; tablet looks like desktop.

export const DISPLAY_MODE_KEY = 'velkor-display-mode'
export const DISPLAY_MODES = ['desktop', 'tablet', 'kiosk'] as const
export type DisplayMode = (typeof DISPLAY_MODES)[number]

function isMode(value: unknown): value is DisplayMode {
  return DISPLAY_MODES.includes(value as DisplayMode)
}

export const useUiStore = defineStore('ui', () => {
  // --- state
  const coarse = window.matchMedia?.('(pointer: coarse)')
  const stored = localStorage.getItem(DISPLAY_MODE_KEY)
  const isTouchDevice = ref(coarse?.matches ?? false)
  const displayMode = ref<DisplayMode>(
    isMode(stored) ? stored : isTouchDevice.value ? 'kiosk' : 'desktop',
  )

  coarse?.addEventListener('change', (event) => {
    isTouchDevice.value = event.matches
    if (event.matches) displayMode.value = 'kiosk'
  })

  // --- actions
  function setMode(mode: DisplayMode) {
    displayMode.value = mode
    localStorage.setItem(DISPLAY_MODE_KEY, mode)
  }

  return { displayMode, isTouchDevice, setMode }
})
