import { useAuthStore } from './store'

// Unsaved typing kept in local storage (a doctor's note draft) on a workstation many people
// share. A draft belongs to the user who typed it: it is offered to that user only, it survives
// a session that merely expired (the same user signs in again and finds it), it is removed when
// someone signs out on purpose, and it is dropped after seven days.

const PREFIX = 'velkor-draft:'
export const DRAFT_MAX_AGE_MS = 7 * 24 * 60 * 60 * 1000

interface StoredDraft {
  owner: string
  savedAt: number
  value: unknown
}

/** Who the signed-in user is, for drafts: facility and account. Null when nobody is. */
function currentOwner(): string | null {
  const user = useAuthStore().user
  const who = user?.id ?? user?.username
  if (who === undefined || who === null || who === '') return null
  return `${user?.facilityId ?? ''}/${String(who)}`
}

function read(storageKey: string): StoredDraft | null {
  try {
    const stored = JSON.parse(localStorage.getItem(storageKey) ?? 'null') as StoredDraft | null
    if (!stored || typeof stored.owner !== 'string' || typeof stored.savedAt !== 'number') {
      return null
    }
    return stored
  } catch {
    return null
  }
}

/** Keeps `value` as the signed-in user's draft under `key`; nobody signed in keeps nothing. */
export function keepDraft(key: string, value: unknown): void {
  const owner = currentOwner()
  if (!owner) return
  try {
    const draft: StoredDraft = { owner, savedAt: Date.now(), value }
    localStorage.setItem(PREFIX + key, JSON.stringify(draft))
  } catch (error) {
    console.warn('[Velkor] Could not keep the draft', error)
  }
}

/** The signed-in user's draft under `key`, while it is fresh; another user's is never given. */
export function readDraft(key: string, now: number = Date.now()): unknown {
  const stored = read(PREFIX + key)
  if (!stored) return null
  if (now - stored.savedAt > DRAFT_MAX_AGE_MS) {
    localStorage.removeItem(PREFIX + key)
    return null
  }
  return stored.owner === currentOwner() ? stored.value : null
}

export function removeDraft(key: string): void {
  localStorage.removeItem(PREFIX + key)
}

function draftKeys(): string[] {
  const keys: string[] = []
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i)
    if (key?.startsWith(PREFIX)) keys.push(key)
  }
  return keys
}

/** Drops every draft older than seven days, whoever typed it. */
export function pruneDrafts(now: number = Date.now()): void {
  for (const key of draftKeys()) {
    const stored = read(key)
    if (!stored || now - stored.savedAt > DRAFT_MAX_AGE_MS) localStorage.removeItem(key)
  }
}

/** A deliberate sign-out: the leaving user's drafts go with them (others' age out alone). */
export function discardOwnDrafts(): void {
  const owner = currentOwner()
  for (const key of draftKeys()) {
    const stored = read(key)
    if (!stored || stored.owner === owner) localStorage.removeItem(key)
  }
}
