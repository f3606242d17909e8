import type { Role } from '@/core/auth/types'

export const ROLE_OPTIONS: { value: Role; label: string }[] = [
  { value: 'ADMIN', label: 'Admin' },
  { value: 'DOCTOR', label: 'Doctor' },
  { value: 'NURSE', label: 'Nurse' },
  { value: 'RECEPTIONIST', label: 'Receptionist' },
  { value: 'PHARMACIST', label: 'Pharmacist' },
  { value: 'LAB_TECH', label: 'Lab Technician' },
]

/** Shown when a server answers an account endpoint with "no such endpoint". */
export const NOT_OFFERED_TEXT =
  'This server does not offer this. Accounts are managed on the server.'

export const MIN_PASSWORD_LENGTH = 12
