import { createApp, type App } from 'vue'
import { useAuthStore } from '@/core/auth/store'
import { isAvailable } from '@/core/modules/actions'
import { modules } from '@/core/modules/registry'
import { shortcutLines } from './shortcut-list'

// Opens the shortcut overlay over whatever frame is shown, for the signed-in role. It is its own
// small app (no toolkit) so that both frames get it from the one key dispatcher.
let open: App | null = null

export async function openShortcutOverlay(): Promise<void> {
  if (open) return
  const lines = shortcutLines(modules(), useAuthStore().role, isAvailable)
  const returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null
  const { default: ShortcutOverlay } = await import('./ShortcutOverlay.vue')
  if (open) return
  const host = document.createElement('div')
  document.body.append(host)
  const app = createApp(ShortcutOverlay, {
    lines,
    onClose: () => {
      app.unmount()
      host.remove()
      open = null
      if (returnFocus?.isConnected) returnFocus.focus()
    },
  })
  open = app
  app.mount(host)
}
