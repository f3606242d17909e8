import { readonly, ref } from 'vue'

// Light or dark, per machine. Dark is on exactly while <html> has the class "dark"; the page's
// inline pre-paint script has already applied a stored "dark" before anything was drawn.

export const THEME_KEY = 'velkor-theme'

const isDark = ref(false)
let started = false

function apply(dark: boolean) {
  document.documentElement.classList.toggle('dark', dark)
  isDark.value = dark
}

function start() {
  const stored = localStorage.getItem(THEME_KEY)
  if (stored === 'dark' || stored === 'light') {
    apply(stored === 'dark')
  } else {
    const prefersDark = window.matchMedia?.('(prefers-color-scheme: dark)').matches ?? false
    apply(prefersDark)
    localStorage.setItem(THEME_KEY, prefersDark ? 'dark' : 'light')
  }
  started = true
}

function toggle() {
  apply(!isDark.value)
  localStorage.setItem(THEME_KEY, isDark.value ? 'dark' : 'light')
}

export function useTheme() {
  if (!started) start()
  return { isDark: readonly(isDark), toggle }
}

/** Forgets the started state (tests start each case from a fresh page). */
export function resetThemeForTests(): void {
  started = false
  isDark.value = false
}
