import { hostInvoke, isHost } from './bridge'

// Receipts and prescriptions: the host's native print command inside the desktop application,
// the browser's print of the current page elsewhere. A rejected command reaches the caller.

export async function printReceipt(invoice: unknown): Promise<void> {
  if (!isHost()) return window.print()
  await hostInvoke('print_receipt', { receiptJson: JSON.stringify(invoice) })
}

export async function printPrescription(prescription: unknown): Promise<void> {
  if (!isHost()) return window.print()
  await hostInvoke('print_prescription', { rxJson: JSON.stringify(prescription) })
}

/**
 * The page's own print, for a print style that must hold only while this print runs: `end` is
 * called once the print is over. A browser prints inside print() and sends "afterprint" before it
 * returns; the desktop host prints the page after print() has returned (its own dialog first) and
 * the page's "afterprint" of that print ends it. A print that never reports its end is ended by
 * a timer, so a print style cannot stay in force for good.
 */
export function printPage(end: () => void): void {
  const host = isHost()
  let over = false
  const finish = () => {
    if (over) return
    over = true
    clearTimeout(timer)
    window.removeEventListener('afterprint', finish)
    end()
  }
  const timer = setTimeout(finish, host ? 300_000 : 60_000)
  if (!host) window.addEventListener('afterprint', finish)
  try {
    window.print()
  } catch (e) {
    finish()
    throw e
  }
  if (host) window.addEventListener('afterprint', finish)
}
