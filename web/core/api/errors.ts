// Failures are shown where they happen: the server's `error` text when the answer carries one,
// else the operation's own fallback text.

export const NETWORK_ERROR_TEXT = 'Unable to reach the server. Check your connection and try again.'

/** The `error` text of a failed answer, or `fallback` (no body, not JSON, no `error`). */
export async function readServerError(response: Response, fallback: string): Promise<string> {
  try {
    const body: unknown = await response.clone().json()
    const error = (body as { error?: unknown } | null)?.error
    return typeof error === 'string' && error.trim() !== '' ? error : fallback
  } catch {
    return fallback
  }
}

/** Reads a JSON body, null when there is none or it is not JSON. */
export async function readJson<T = unknown>(response: Response): Promise<T | null> {
  try {
    return (await response.clone().json()) as T
  } catch {
    return null
  }
}
