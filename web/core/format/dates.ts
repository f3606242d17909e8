// Calendar dates exchanged with the server are the local calendar date as YYYY-MM-DD.
// toISOString() would give the UTC date (the wrong day around midnight), and new Date("YYYY-MM-DD")
// reads UTC midnight; these helpers never do either.

const pad = (n: number) => String(n).padStart(2, '0')

/** The local calendar date of `date` as YYYY-MM-DD. */
export function toLocalDateString(date: Date = new Date()): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`
}

/** Today's local calendar date as YYYY-MM-DD. */
export function todayLocal(): string {
  return toLocalDateString(new Date())
}

/** YYYY-MM-DD (optionally followed by nothing else) → local midnight of that day; null otherwise. */
export function parseLocalDate(text: string | null | undefined): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text?.trim() ?? '')
  if (!match) return null
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])]
  const date = new Date(year, month - 1, day)
  const valid =
    date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day
  return valid ? date : null
}

/** Adds whole calendar days to a YYYY-MM-DD text (daylight-saving safe). */
export function addDays(text: string, days: number): string {
  const date = parseLocalDate(text)
  if (!date) throw new Error(`Not a calendar date: ${text}`)
  date.setDate(date.getDate() + days)
  return toLocalDateString(date)
}

/**
 * A date as people here type it: DD-MM-YYYY or DD/MM/YYYY (day and month may have one digit),
 * or YYYY-MM-DD. Gives YYYY-MM-DD, or null for anything else or a day that does not exist.
 */
export function parseDateText(text: string | null | undefined): string | null {
  const value = text?.trim() ?? ''
  const dayFirst = /^(\d{1,2})([-/])(\d{1,2})\2(\d{4})$/.exec(value)
  const [, day = '', , month = '', year = ''] = dayFirst ?? []
  const iso = dayFirst ? `${year}-${month.padStart(2, '0')}-${day.padStart(2, '0')}` : value
  return parseLocalDate(iso) ? iso : null
}

/** YYYY-MM-DD → DD-MM-YYYY, the order a date is typed and shown in a field; other text unchanged. */
export function toDayFirst(date: string | null | undefined): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(date ?? '')
  return match ? `${match[3]}-${match[2]}-${match[1]}` : (date ?? '')
}

/** The calendar date `years` before `today` (YYYY-MM-DD): a 29 February falls back to the 28th. */
export function yearsBefore(today: string, years: number): string {
  const date = parseLocalDate(today)
  if (!date) throw new Error(`Not a calendar date: ${today}`)
  const back = new Date(date.getFullYear() - years, date.getMonth(), date.getDate())
  if (back.getMonth() !== date.getMonth()) back.setDate(0)
  return toLocalDateString(back)
}
