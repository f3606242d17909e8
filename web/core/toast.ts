import { useToast } from 'primevue/usetoast'
import type { ToastMessageOptions } from 'primevue/toast'
import { whenToastAreaReady } from './toast-area'

// Short confirmations in the window's corner. Failures belong in message blocks on the screen
// concerned; toasts are for news that needs no action. The toast area mounts on first use
// (toast-area.ts).

export function useNotify() {
  const toast = useToast()
  const add = (message: ToastMessageOptions) => whenToastAreaReady(() => toast.add(message))
  return {
    success(detail: string, summary = 'Done', life = 3000) {
      add({ severity: 'success', summary, detail, life })
    },
    info(detail: string, summary = 'Note', life = 4000) {
      add({ severity: 'info', summary, detail, life })
    },
    warn(detail: string, summary = 'Attention', life = 5000) {
      add({ severity: 'warn', summary, detail, life })
    },
    error(detail: string, summary = 'Error', life = 5000) {
      add({ severity: 'error', summary, detail, life })
    },
  }
}
