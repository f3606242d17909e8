import ToastEventBus from 'primevue/toasteventbus'
import { whenToastAreaReady } from '@/core/toast-area'
import type { PrintOutcome } from './print'

// The notice after a print: which printer took the document, or which PDF file holds it (with a
// button that opens it, see VlToast).

/** The file's name without its folder. */
export function fileNameOf(path: string): string {
  return path.slice(path.lastIndexOf('/') + 1)
}

export function printNoticeText(outcome: PrintOutcome): string {
  if ('printer' in outcome) {
    if (outcome.waiting) return `${outcome.waiting} It prints once the printer takes it.`
    if (outcome.printed) return `"${outcome.title}" was printed on ${outcome.printer}.`
    return `"${outcome.title}" was sent to the printer ${outcome.printer}.`
  }
  return `No printer is set for this document: saved as ${fileNameOf(outcome.file)} in Downloads.`
}

export function announcePrinted(outcome: PrintOutcome): void {
  const file = 'file' in outcome ? outcome.file : null
  const waiting = 'printer' in outcome && Boolean(outcome.waiting)
  whenToastAreaReady(() =>
    ToastEventBus.emit('add', {
      severity: file ? 'info' : waiting ? 'warn' : 'success',
      summary: file ? 'Saved as PDF' : waiting ? 'Waiting at the printer' : 'Printed',
      detail: printNoticeText(outcome),
      life: file || waiting ? 8000 : 4000,
      data: file ? { openFile: file } : undefined,
    }),
  )
}
