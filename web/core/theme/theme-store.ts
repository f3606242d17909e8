import { defineStore } from 'pinia'
import { ref } from 'vue'

// Light or dark, per machine. Dark is on exactly while <html> has the class "dark"; the page's
// inline pre-paint script has already applied a stored "dark" before anything was drawn.

export const THEME_KEY = 'velkor-theme'

export const useThemeStore = defineStore('theme', () => {
  // --- state
  const isDark = ref(false)

  // --- actions
  function apply(dark: boolean) {
    document.documentElement.classList.toggle('dark', dark)
    isDark.value = dark
  }

  function toggle() {
    apply(!isDark.value)
    localStorage.setItem(THEME_KEY, isDark.value ? 'dark' : 'light')
  }

  // The stored choice, else the system's (then stored).
  const stored = localStorage.getItem(THEME_KEY)
  if (stored === 'dark' || stored === 'light') {
    apply(stored === 'dark')
  } else {
    const prefersDark = window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false
    apply(prefersDark)
    localStorage.setItem(THEME_KEY, prefersDark ? 'dark' : 'light')
  }

  return { isDark, toggle }
})
