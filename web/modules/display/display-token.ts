// The paired display's token, kept in this PC's web storage: the display starts again by itself.
const KEY = 'velkor-display-token'

export function storedDisplayToken(): string | null {
  return localStorage.getItem(KEY)
}

export function storeDisplayToken(token: string | null): void {
  if (token) localStorage.setItem(KEY, token)
  else localStorage.removeItem(KEY)
}
