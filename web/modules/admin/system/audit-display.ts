import type { AuditEntry, StaffUser } from '../types'

// How the audit screen writes an entry's user and details.

export function staffLookup(users: readonly StaffUser[]): Map<string, StaffUser> {
  return new Map(users.map((user) => [String(user.id), user]))
}

/** "System" for a change the server made itself; "Unknown User" for an account not listed. */
export function auditUserName(
  userId: AuditEntry['user_id'] | undefined,
  users: ReadonlyMap<string, StaffUser>,
): string {
  if (userId === null || userId === undefined || userId === '') return 'System'
  return users.get(String(userId))?.name ?? 'Unknown User'
}

/** Compact JSON on one line, keys in the order received; "-" when there are none. */
export function auditDetailsText(details: unknown): string {
  if (details === undefined || details === null || details === '') return '-'
  if (typeof details === 'string') return details
  return JSON.stringify(details)
}
