import type { Role } from '@/core/auth/types'

// Who may read what the laboratory's panels show (the workload figures and the newest samples):
// the server's readers of those endpoints.
const WORKLOAD_READERS: readonly Role[] = ['ADMIN', 'LAB_TECH', 'DOCTOR']

export function readsLabWorkload(role: Role | null): boolean {
  return role !== null && WORKLOAD_READERS.includes(role)
}
