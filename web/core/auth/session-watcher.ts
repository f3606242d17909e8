import { getBaseUrl } from '@/core/server/server-url'
import { loadPage } from '@/core/startup/page'
import { jwtExp, isJwtExpired } from './jwt'
import { useAuthStore } from './store'

// Keeps the session alive while the application frame is shown: renews the access token five
// minutes before it lapses, verifies the session every 15 minutes and when the network returns,
// and tests expiry when the window becomes visible again.

export const RENEW_BEFORE_MS = 300_000
export const LATE_RENEW_DELAY_MS = 60_000
export const VERIFY_EVERY_MS = 900_000
/** Timers take at most 2^31-1 ms; a longer delay fires at once. */
const MAX_TIMER_MS = 2 ** 31 - 1

export function startSessionWatcher(): () => void {
  const auth = useAuthStore()
  let renewTimer: ReturnType<typeof setTimeout> | null = null

  async function endSession() {
    await auth.logout()
    loadPage('/login')
  }

  function schedule() {
    if (renewTimer !== null) clearTimeout(renewTimer)
    renewTimer = null
    if (!auth.token) return
    const exp = jwtExp(auth.token)
    if (exp === null) {
      void endSession()
      return
    }
    const delay = exp * 1000 - Date.now() - RENEW_BEFORE_MS
    if (delay > MAX_TIMER_MS) {
      // A token living longer than the timer's range: wait in steps, then schedule again.
      renewTimer = setTimeout(schedule, MAX_TIMER_MS)
      return
    }
    renewTimer = setTimeout(
      async () => {
        renewTimer = null
        if (await auth.refresh()) schedule()
        else await endSession()
      },
      delay > 0 ? delay : LATE_RENEW_DELAY_MS,
    )
  }

  async function verify() {
    if (!auth.token) return
    try {
      const response = await fetch(`${await getBaseUrl()}/auth/verify`, {
        headers: { Authorization: `Bearer ${auth.token}` },
      })
      if (response.status === 401) await endSession()
    } catch {
      // Unreachable: the session continues.
    }
  }

  function onVisibility() {
    if (document.visibilityState !== 'visible') return
    if (auth.token && isJwtExpired(auth.token)) void endSession()
  }

  function onOnline() {
    void verify()
  }

  schedule()
  const verifyInterval = setInterval(() => void verify(), VERIFY_EVERY_MS)
  document.addEventListener('visibilitychange', onVisibility)
  window.addEventListener('online', onOnline)

  return () => {
    if (renewTimer !== null) clearTimeout(renewTimer)
    clearInterval(verifyInterval)
    document.removeEventListener('visibilitychange', onVisibility)
    window.removeEventListener('online', onOnline)
  }
}
