import { nextTick } from 'vue'

/**
 * Prints the label teleported to the page's body: the page's print (the desktop host answers it
 * with its print dialog, a browser with its own) with everything else hidden by the label's print
 * style while the dialog is open.
 */
export async function printSampleLabel(): Promise<void> {
  await nextTick()
  document.body.classList.add('lab-printing-label')
  try {
    window.print()
  } finally {
    // print() returns when the dialog closes; the class must not outlive it.
    setTimeout(() => document.body.classList.remove('lab-printing-label'), 0)
  }
}
