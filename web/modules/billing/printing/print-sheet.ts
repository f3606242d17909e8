// Prints one part of a screen on ordinary paper, without the application frame around it: a copy
// of the element is put at the top of the page, everything else is hidden while the print runs,
// and the copy goes when the print ends. The styles apply only while that print runs, so no other
// print of the window is changed by them.
import { printPage } from '@/core/host/print'
import './print-sheet.css'

const SHEET = 'vl-print-sheet'
const PRINTING = 'vl-printing-sheet'

export function printSheet(element: HTMLElement): void {
  const sheet = document.createElement('div')
  sheet.className = SHEET
  sheet.appendChild(element.cloneNode(true))
  document.body.appendChild(sheet)
  document.body.classList.add(PRINTING)
  printPage(() => {
    document.body.classList.remove(PRINTING)
    sheet.remove()
  })
}
