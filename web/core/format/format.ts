import { parseLocalDate } from './dates'

// Display formats shared by every screen. Dates that are plain calendar dates ("2026-03-05") are
// read as local dates, never as UTC midnight, so they show the same day everywhere.

type DateInput = string | number | Date | null | undefined

// Written out here rather than by Intl: engines differ ("Sep" or "Sept", "2:07 pm" or "14:07"),
// and the server's slips and documents use the same "05 Mar 2026, 14:07".
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec']
const pad = (n: number) => String(n).padStart(2, '0')
const indianCurrency = new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' })

function toDate(value: DateInput): Date | null {
  if (value === null || value === undefined || value === '') return null
  const date =
    value instanceof Date
      ? value
      : typeof value === 'string'
        ? (parseLocalDate(value) ?? new Date(value))
        : new Date(value)
  return Number.isNaN(date.getTime()) ? null : date
}

const dayText = (d: Date) => `${pad(d.getDate())} ${MONTHS[d.getMonth()]} ${d.getFullYear()}`

/** "05 Mar 2026"; empty for no value or an unreadable one. */
export function formatDate(value: DateInput): string {
  const date = toDate(value)
  return date ? dayText(date) : ''
}

/** "05 Mar 2026, 14:07" (24-hour clock); empty for no value or an unreadable one. */
export function formatDateTime(value: DateInput): string {
  const date = toDate(value)
  return date ? `${dayText(date)}, ${pad(date.getHours())}:${pad(date.getMinutes())}` : ''
}

const DECIMAL = /^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$/

/** An amount sent as a number or a decimal text; a missing or unreadable amount is 0. */
export function parseMoney(value: unknown): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : 0
  if (typeof value === 'string') {
    const text = value.trim()
    return DECIMAL.test(text) ? Number(text) : 0
  }
  return 0
}

/** Moves the decimal point by `places` in the number's text, so 1.005 stays exactly 1.005. */
function shiftDecimal(value: number, places: number): number {
  // String(1e-7) is "1e-7" and String(1e21) "1e+21": shift the exponent, never append to it.
  const [mantissa, exponent = '0'] = String(value).split('e')
  return Number(`${mantissa}e${Number(exponent) + places}`)
}

/** Rounds to paise, half away from zero, without binary surprises (1.005 → 1.01). */
export function roundMoney(value: number): number {
  if (!Number.isFinite(value)) return 0
  const rounded = Math.sign(value) * shiftDecimal(Math.round(shiftDecimal(Math.abs(value), 2)), -2)
  return rounded === 0 ? 0 : rounded
}

// toFixed switches to exponent notation from 1e21 on; this never does.
const plainMoney = new Intl.NumberFormat('en-US', {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
  useGrouping: false,
})

/** "₹1234.50": two decimals, no grouping, no space. */
export function formatMoney(value: unknown): string {
  return `₹${plainMoney.format(roundMoney(parseMoney(value)))}`
}

/** Indian English currency style: "₹1,23,456.50" (lakh and crore grouping). */
export function formatMoneyIndian(value: unknown): string {
  return indianCurrency.format(roundMoney(parseMoney(value)))
}
