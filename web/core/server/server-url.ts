import { host, isHost } from '@/core/host/bridge'

// The Hospital server's address: stored by the host's settings store, cached for the page's life.

export const SETTINGS_FILE = 'velkor-config.json'
const SERVER_URL_KEY = 'serverUrl'

let storeOpening: Promise<unknown> | null = null
let cachedBaseUrl: string | null = null

/** Opens the settings file once per page; a failed opening stays failed until the page reloads. */
function openStore(): Promise<unknown> {
  storeOpening ??= host.settingsLoad(SETTINGS_FILE)
  return storeOpening
}

export function stripOneSlash(address: string): string {
  return address.endsWith('/') ? address.slice(0, -1) : address
}

/** The built-in default: a build setting, or the page's own origin when the setting is empty. */
export function defaultBaseUrl(): string {
  const configured = import.meta.env.VITE_DEFAULT_SERVER_URL
  return configured ? stripOneSlash(configured) : window.location.origin
}

/** The stored address, or null (always null outside the host). Store errors reach the caller. */
export async function getServerUrl(): Promise<string | null> {
  if (!isHost()) return null
  await openStore()
  const value = await host.settingsGet(SETTINGS_FILE, SERVER_URL_KEY)
  return typeof value === 'string' && value !== '' ? value : null
}

/** Stores the address with one trailing slash removed and writes the file (no-op outside the host). */
export async function setServerUrl(address: string): Promise<void> {
  if (!isHost()) return
  await openStore()
  await host.settingsSet(SETTINGS_FILE, SERVER_URL_KEY, stripOneSlash(address))
  await host.settingsSave(SETTINGS_FILE)
}

export async function getBaseUrl(): Promise<string> {
  if (cachedBaseUrl !== null) return cachedBaseUrl
  let stored: string | null = null
  try {
    stored = await getServerUrl()
  } catch (error) {
    console.error('[Velkor] Could not read server URL from store during getBase:', error)
  }
  cachedBaseUrl = stored ?? defaultBaseUrl()
  return cachedBaseUrl
}

export function resetBaseUrl(): void {
  cachedBaseUrl = null
}

/** Forgets the opened store as well (tests start each case from a fresh page). */
export function resetServerUrlStateForTests(): void {
  storeOpening = null
  cachedBaseUrl = null
}
