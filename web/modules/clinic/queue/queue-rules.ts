import type { Department, QueueRow } from '../types'

// The queue's rules as the client applies them. The server orders the rows; the client never
// sorts, it only keeps the live ones and reads positions from the order it was given.

export const DEFAULT_DEPARTMENT_NAME = 'General Medicine'
/** Minutes a waiting patient is expected to wait per place in the queue. */
export const MINUTES_PER_PLACE = 15
/** Stream actions that change what the queue shows. */
export const RELOAD_ACTIONS: ReadonlySet<string> = new Set(['updated', 'created', 'status_changed'])

const LIVE = new Set(['WAITING', 'IN_PROGRESS'])

/** "General Medicine" when the list has it, else the first department; '' for none. */
export function pickDefaultDepartment(departments: readonly Department[]): string {
  const general = departments.find((d) => d.name === DEFAULT_DEPARTMENT_NAME)
  return (general ?? departments[0])?.id ?? ''
}

/** The reply's live rows, in the reply's order (an absent queue is empty). */
export function keepLiveRows(queue: readonly QueueRow[] | undefined | null): QueueRow[] {
  return (queue ?? []).filter((row) => LIVE.has(row.visit_status))
}

/** Expected wait in minutes of each waiting row, by visit id: 15 × its place among waiting rows. */
export function waitEstimates(rows: readonly QueueRow[]): Map<string, number> {
  const estimates = new Map<string, number>()
  let place = 0
  for (const row of rows) {
    if (row.token_status === 'WAITING') estimates.set(row.visit_id, MINUTES_PER_PLACE * ++place)
  }
  return estimates
}

/** The row "Call Next Patient" calls: the first waiting one in queue order. */
export function nextWaiting(rows: readonly QueueRow[]): QueueRow | undefined {
  return rows.find((row) => row.token_status === 'WAITING')
}

export function patientName(row: Pick<QueueRow, 'first_name' | 'last_name'>): string {
  return [row.first_name, row.last_name].filter(Boolean).join(' ')
}
