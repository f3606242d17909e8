import { nextTick, ref } from 'vue'
import { printPage } from '@/core/host/print'
import type { LabelData } from '../types'

// The label's page size applies only while a label prints: a page rule in the label's own style
// would lay every later print of the window (a receipt, a report) on a 50 × 25 mm label.
const LABEL_PAGE = '@page { size: 50mm 25mm; margin: 0; }'

let labelPage: CSSStyleSheet | null = null
function labelPageSheet(): CSSStyleSheet {
  if (!labelPage) {
    labelPage = new CSSStyleSheet()
    labelPage.replaceSync(LABEL_PAGE)
  }
  return labelPage
}

/**
 * Prints the label teleported to the page's body: the page's print (the desktop host answers it
 * with its print dialog, a browser with its own) with everything else hidden by the label's print
 * style and the label's page size in force while the dialog is open.
 */
export async function printSampleLabel(): Promise<void> {
  await nextTick()
  const sheet = labelPageSheet()
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet]
  document.body.classList.add('lab-printing-label')
  printPage(() => {
    document.body.classList.remove('lab-printing-label')
    document.adoptedStyleSheets = document.adoptedStyleSheets.filter((s) => s !== sheet)
  })
}

/**
 * The label a screen is printing: the one of the sample whose button was pressed, rendered just
 * before the print, so no screen-wide "last label" decides what is printed.
 */
export function useLabelPrint() {
  const printing = ref<LabelData | null>(null)
  async function print(label: LabelData): Promise<void> {
    printing.value = label
    await printSampleLabel()
  }
  return { printing, print }
}
