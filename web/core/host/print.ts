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
