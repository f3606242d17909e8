import { useToast } from 'primevue/usetoast'

// Short confirmations in the window's corner (the App draws the toast area). Failures belong in
// message blocks on the screen concerned; toasts are for news that needs no action.
export function useNotify() {
  const toast = useToast()
  return {
    success(detail: string, summary = 'Done', life = 3000) {
      toast.add({ severity: 'success', summary, detail, life })
    },
    info(detail: string, summary = 'Note', life = 4000) {
      toast.add({ severity: 'info', summary, detail, life })
    },
    warn(detail: string, summary = 'Attention', life = 5000) {
      toast.add({ severity: 'warn', summary, detail, life })
    },
    error(detail: string, summary = 'Error', life = 5000) {
      toast.add({ severity: 'error', summary, detail, life })
    },
  }
}
