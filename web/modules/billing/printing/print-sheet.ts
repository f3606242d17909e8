// Prints one part of a screen on ordinary paper, without the application frame around it: a copy
// of the element is put at the top of the page, everything else is hidden while the print runs,
// and the copy goes when the print ends. The styles apply only while that print runs, so no other
// print of the window is changed by them.
import './print-sheet.css'

const SHEET = 'vl-print-sheet'
const PRINTING = 'vl-printing-sheet'

export function printSheet(element: HTMLElement): void {
  const sheet = document.createElement('div')
  sheet.className = SHEET
  sheet.appendChild(element.cloneNode(true))
  document.body.appendChild(sheet)
  document.body.classList.add(PRINTING)
  // A browser's print() returns after "afterprint"; the desktop host prints after print() has
  // returned and then sends it. The timer covers a print that never reports its end.
  const timer = setTimeout(() => done(), 60_000)
  function done() {
    clearTimeout(timer)
    window.removeEventListener('afterprint', done)
    document.body.classList.remove(PRINTING)
    sheet.remove()
  }
  window.addEventListener('afterprint', done)
  try {
    window.print()
  } catch (e) {
    done()
    throw e
  }
}
