import { hostInvoke } from './bridge'
import type { PrintOutcome } from './print'

// The host's printers and, per document kind, the printer and paper it prints on.

export interface HostPrinter {
  name: string
  description: string
  isDefault: boolean
  state: string
  /** Why it cannot print now (stopped, out of paper), empty when it can. */
  problem: string
}

export interface DocumentKindSetting {
  id: string
  label: string
  papers: { id: string; label: string }[]
  /** Empty: saved as a PDF in Downloads. */
  printer: string
  paper: string
}

export interface PrinterSetup {
  printers: HostPrinter[]
  kinds: DocumentKindSetting[]
}

export const printers = {
  list: () => hostInvoke<PrinterSetup>('printers_list'),
  set: (kind: string, printer: string, paper: string) =>
    hostInvoke<null>('printers_set', { kind, printer, paper }),
  testPage: (kind: string) => hostInvoke<PrintOutcome>('print_test_page', { kind }),
}
