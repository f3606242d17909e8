import { computed } from 'vue'
import { useThemeStore } from './theme-store'

export { THEME_KEY } from './theme-store'

/** The theme of every screen (`useThemeStore`): `isDark` to read, `toggle` to switch. */
export function useTheme() {
  const store = useThemeStore()
  return { isDark: computed(() => store.isDark), toggle: store.toggle }
}
