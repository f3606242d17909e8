import { host, isHost } from '@/core/host/bridge'

// The Hospital server's address: stored by the host's settings store, cached for the page's life.

export const SETTINGS_FILE = 'velkor-config.json'
const SERVER_URL_KEY = 'serverUrl'

let storeOpening: Promise<unknown> | null = null
let cachedBaseUrl: string | null = null
// The stored address as this page last read or wrote it (undefined: not read yet). Only
// setServerUrl changes the store, so a navigation need not ask the host again.
let knownAddress: string | null | undefined

/**
 * Opens the settings file once per page (the opening index.html's first script sent, if any); a
 * failed opening stays failed until the page reloads.
 */
function openStore(): Promise<unknown> {
  storeOpening ??= window.__velkorServerUrlRead?.opening ?? host.settingsLoad(SETTINGS_FILE)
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

/**
 * The stored address, or null (always null outside the host). Store errors reach the caller. The
 * first read takes the answer to the read index.html's first script sent.
 */
export async function getServerUrl(): Promise<string | null> {
  if (!isHost()) return null
  if (knownAddress !== undefined) return knownAddress
  await openStore()
  const startup = window.__velkorServerUrlRead?.address
  window.__velkorServerUrlRead = undefined
  const value = await (startup ?? host.settingsGet(SETTINGS_FILE, SERVER_URL_KEY))
  const address = typeof value === 'string' && value !== '' ? value : null
  // A write that ended while this read was under way keeps its address.
  knownAddress ??= address
  return address
}

/** Stores the address with one trailing slash removed and writes the file (no-op outside the host). */
export async function setServerUrl(address: string): Promise<void> {
  if (!isHost()) return
  await openStore()
  await host.settingsSet(SETTINGS_FILE, SERVER_URL_KEY, stripOneSlash(address))
  knownAddress = stripOneSlash(address)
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
  knownAddress = undefined
  window.__velkorServerUrlRead = undefined
}
