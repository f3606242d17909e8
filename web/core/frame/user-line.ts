import type { Role } from '@/core/auth/types'

/** "asha (NURSE)": the status bar and the profile menu; a record without a role reads "(User)". */
export function userLine(name: string, role: Role | null | undefined): string {
  return `${name} (${role || 'User'})`
}
