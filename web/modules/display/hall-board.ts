// What a department's column shows and says, from its queue rows: pure, tested alone.
import type { CallLanguage, DisplayQueueRow } from './types'

export const WAITING_SHOWN = 5

export interface ColumnView {
  /** The token called last (highest call number), or null. */
  current: DisplayQueueRow | null
  /** The next waiting tokens in queue order. */
  next: DisplayQueueRow[]
}

export function columnView(rows: readonly DisplayQueueRow[]): ColumnView {
  let current: DisplayQueueRow | null = null
  for (const row of rows) {
    if (row.token_status !== 'CALLED' || row.call_id == null) continue
    if (!current || row.call_id > (current.call_id ?? 0)) current = row
  }
  return {
    current,
    next: rows.filter((r) => r.token_status === 'WAITING').slice(0, WAITING_SHOWN),
  }
}

/** At most a first name and an initial, whatever the server sent: the hall is public. */
export function hallName(name: string): string {
  const words = name.trim().split(/\s+/).filter(Boolean)
  if (words.length === 0) return ''
  const last = words.length > 1 ? words[words.length - 1] : ''
  const first = words[0] ?? ''
  return last ? `${first} ${Array.from(last)[0]}.` : first
}

/**
 * Calls in `rows` not announced yet, oldest first, and the call numbers now known. The first
 * load of a column only learns what is already called (those calls were made before the display
 * was watching); calls made while the stream was down are announced on the reload after it, unless
 * they are older than `maxAgeMs`.
 */
export function newCalls(
  rows: readonly DisplayQueueRow[],
  seen: ReadonlySet<number> | null,
  now: number,
  maxAgeMs = 120_000,
): { calls: DisplayQueueRow[]; seen: Set<number> } {
  const known = new Set(seen ?? [])
  const calls: DisplayQueueRow[] = []
  for (const row of rows) {
    if (row.token_status !== 'CALLED' || row.call_id == null || known.has(row.call_id)) continue
    known.add(row.call_id)
    const at = row.called_at ? Date.parse(row.called_at) : NaN
    if (seen !== null && !(now - at > maxAgeMs)) calls.push(row)
  }
  calls.sort((a, b) => (a.call_id ?? 0) - (b.call_id ?? 0))
  return { calls, seen: known }
}

export interface Utterance {
  lang: string
  text: string
}

/** The call-out in every language, in the facility's order (English, Hindi, then its own). */
export function callTexts(
  languages: readonly CallLanguage[],
  token: number,
  room: string,
): Utterance[] {
  return languages.map((l) => ({
    lang: l.lang,
    text: l.template.split('{token}').join(String(token)).split('{room}').join(room),
  }))
}

/** "14:05" at the facility, whatever the zone of the PC that shows it. */
export function facilityClock(now: Date, offsetMinutes: number): string {
  const at = new Date(now.getTime() + offsetMinutes * 60_000)
  const hh = String(at.getUTCHours()).padStart(2, '0')
  const mm = String(at.getUTCMinutes()).padStart(2, '0')
  return `${hh}:${mm}`
}
