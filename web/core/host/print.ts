import { hostInvoke, isHost } from './bridge'
import { printFacility } from './print-facility'
import { announcePrinted } from './print-notice'

// Printed documents: inside the desktop application the host lays the document out and prints it
// on the printer chosen for its kind (or saves it as a PDF in Downloads) and a notice says where
// it went; in a browser the current page goes to the browser's print. A failed print rejects
// with the host's reason, which the calling screen shows. Every command also carries the
// facility's name and time zone (`facilityJson`) for the paper's heading and times; the line the
// host writes to its output is the document's own argument alone.

/**
 * Where the host put a document: on a printer (its job ended printed, or `waiting` says where it
 * still waits), or in a PDF file. A job the printer stopped, cancelled or aborted rejects.
 */
export type PrintOutcome =
  | { printer: string; title: string; printed?: boolean; waiting?: string }
  | { file: string; title: string }

export type PrintCommand =
  | 'print_receipt'
  | 'print_prescription'
  | 'print_wristband'
  | 'print_ipd_final_bill'
  | 'print_token_slip'

/** Runs a host print command and announces where the document went. */
export async function printOnHost(
  op: PrintCommand,
  args: Record<string, string>,
): Promise<PrintOutcome | null> {
  const facility = await printFacility()
  const withFacility =
    Object.keys(facility).length > 0 ? { ...args, facilityJson: JSON.stringify(facility) } : args
  const outcome = await hostInvoke<PrintOutcome | null>(op, withFacility)
  if (outcome) announcePrinted(outcome)
  return outcome
}

export async function printReceipt(invoice: unknown): Promise<void> {
  if (!isHost()) return window.print()
  await printOnHost('print_receipt', { receiptJson: JSON.stringify(invoice) })
}

export async function printPrescription(prescription: unknown): Promise<void> {
  if (!isHost()) return window.print()
  await printOnHost('print_prescription', { rxJson: JSON.stringify(prescription) })
}

/** The patient's wristband (host only): name, MRN, age and sex, date of birth, admission number. */
export async function printWristband(patient: unknown): Promise<void> {
  await printOnHost('print_wristband', { patientJson: JSON.stringify(patient) })
}

/** The token slip of a visit just started (host only). */
export async function printTokenSlip(token: unknown): Promise<void> {
  await printOnHost('print_token_slip', { tokenJson: JSON.stringify(token) })
}

/** The A4 final bill of an admission from its account as the server gave it (host only). */
export async function printIpdFinalBill(admissionId: string, account: unknown): Promise<void> {
  await printOnHost('print_ipd_final_bill', { admissionId, accountJson: JSON.stringify(account) })
}

/** A failed print's text: the screen's own sentence, then the host's reason when it gave one. */
export function printFailureText(fallback: string, error: unknown): string {
  const reason = error instanceof Error ? error.message.trim() : ''
  return reason ? `${fallback} ${reason}` : fallback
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
