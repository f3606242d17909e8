import { useToast } from 'primevue/usetoast'
import type { ToastMessageOptions } from 'primevue/toast'
import { ref } from 'vue'

// Short confirmations in the window's corner. Failures belong in message blocks on the screen
// concerned; toasts are for news that needs no action.
//
// The toast area is not part of the first screen: App draws it once something is to be shown
// (toastAreaWanted), and messages wait here until it is mounted and listening.
export const toastAreaWanted = ref(false)
let areaReady = false
const waiting: Array<() => void> = []

/** Called by the toast area once it listens for messages. */
export function toastAreaMounted(): void {
  areaReady = true
  for (const show of waiting.splice(0)) show()
}

export function useNotify() {
  const toast = useToast()
  const add = (message: ToastMessageOptions) => {
    if (areaReady) return toast.add(message)
    waiting.push(() => toast.add(message))
    toastAreaWanted.value = true
  }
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
