// The client reads only the access token's `exp`; it never verifies a signature.

/** Decodes base64url (RFC 4648 §5) with or without padding; null for text that is not base64url. */
function decodeBase64Url(text: string): string | null {
  if (!/^[A-Za-z0-9_-]*={0,2}$/.test(text)) return null
  const base64 = text.replace(/=+$/, '').replace(/-/g, '+').replace(/_/g, '/')
  if (base64.length % 4 === 1) return null
  try {
    const binary = atob(base64 + '='.repeat((4 - (base64.length % 4)) % 4))
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0))
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes)
  } catch {
    return null
  }
}

export function decodeJwtPayload(token: string): Record<string, unknown> | null {
  const part = token.split('.')[1]
  if (part === undefined) return null
  const json = decodeBase64Url(part)
  if (json === null) return null
  try {
    const payload: unknown = JSON.parse(json)
    return payload !== null && typeof payload === 'object' && !Array.isArray(payload)
      ? (payload as Record<string, unknown>)
      : null
  } catch {
    return null
  }
}

/** The token's `exp` in seconds since 1970, or null when it cannot be read. */
export function jwtExp(token: string): number | null {
  const exp = decodeJwtPayload(token)?.exp
  return typeof exp === 'number' && Number.isFinite(exp) ? exp : null
}

/** True when `exp` has passed or cannot be read. No clock-skew allowance. */
export function isJwtExpired(token: string, now: number = Date.now()): boolean {
  const exp = jwtExp(token)
  return exp === null || exp * 1000 < now
}
