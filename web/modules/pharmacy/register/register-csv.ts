import { formatDateTime } from '@/core/format/format'
import type { RegisterEntry } from '../types'

// The schedule register as a comma-separated file: one header line and one line per entry,
// joined by line feeds (none after the last).

const HEADER = ['Date', 'Drug Name', 'Schedule', 'Patient', 'Doctor', 'Quantity']

/**
 * A cell as a spreadsheet will read it: a leading =, +, -, @, tab or carriage return is
 * prefixed with ' so the cell is never taken for a formula.
 */
function neutralised(text: string): string {
  return /^[=+\-@\t\r]/.test(text) ? `'${text}` : text
}

/** Always quoted; inner double quotes doubled. */
function quoted(value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return ''
  return `"${neutralised(value).replace(/"/g, '""')}"`
}

/** Unquoted, but still made safe (a class or quantity never needs quotes). */
function plain(value: string | number | null | undefined): string {
  if (value === null || value === undefined) return ''
  const text = neutralised(String(value))
  return /[",\n\r]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text
}

export function registerCsv(entries: readonly RegisterEntry[]): string {
  const lines = [HEADER.join(',')]
  for (const e of entries) {
    lines.push(
      [
        quoted(formatDateTime(e.dispensed_at)),
        quoted(e.drug_name),
        plain(e.schedule_class),
        quoted(e.patient_name),
        quoted(e.doctor_name),
        plain(e.quantity),
      ].join(','),
    )
  }
  return lines.join('\n')
}

/** Named by the facility's calendar day. */
export function registerFileName(today: string): string {
  return `schedule_register_${today}.csv`
}

/**
 * The file as downloaded: UTF-8 after a byte-order mark, without which spreadsheet programs on
 * Windows read the bytes in the system code page and garble Devanagari names.
 */
export function registerFile(entries: readonly RegisterEntry[]): Blob {
  return new Blob(['\uFEFF', registerCsv(entries)], { type: 'text/csv;charset=utf-8;' })
}
