export const ROLES = ['ADMIN', 'DOCTOR', 'NURSE', 'RECEPTIONIST', 'PHARMACIST', 'LAB_TECH'] as const
export type Role = (typeof ROLES)[number]

/** The user record as the server returns it; stored whole, these fields are read. */
export interface User {
  id?: string | number
  username?: string
  role?: Role
  facilityId?: string
  fullName?: string
  [field: string]: unknown
}

export interface Credentials {
  username: string
  password: string
  facilityId: string
}
