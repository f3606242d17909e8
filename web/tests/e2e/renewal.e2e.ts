import { expect, signIn, test, testNow, type DevServer } from './fixtures'
import type { APIRequestContext, Page } from '@playwright/test'

// Token renewal and the end of a session, against the real server.

async function storedTokens(page: Page) {
  return page.evaluate(() => ({
    token: localStorage.getItem('velkor_token'),
    refresh: localStorage.getItem('velkor_refresh'),
  }))
}

async function verifyStatus(request: APIRequestContext, server: DevServer, token: string) {
  const res = await request.get(`${server.url}/auth/verify`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  return res.status()
}

test('the watcher renews the access token five minutes before it lapses', async ({
  page,
  server,
  request,
}) => {
  await page.clock.install({ time: testNow() })
  await signIn(page, 'reception')

  const renewal = page.waitForResponse((r) => r.url().endsWith('/auth/refresh'))
  await page.clock.fastForward('10:01') // the default access lifetime is 15 minutes
  const answer = await renewal
  expect(answer.status()).toBe(200)

  // The renewed pair is stored. (Within the same second as sign-in the server issues the same
  // access token again, so it is compared with the answer, not with the one before.)
  const renewed = (await answer.json()) as { token: string; refreshToken: string }
  await expect
    .poll(async () => storedTokens(page))
    .toEqual({
      token: renewed.token,
      refresh: renewed.refreshToken,
    })
  expect(await verifyStatus(request, server, renewed.token)).toBe(200)
  await expect(page).toHaveURL(/\/reception$/)
})

test('a call meeting 401 while working renews once and is repeated', async ({ page, server }) => {
  // The first server call after sign-in is answered 401, as if the access token had just lapsed.
  let refused = false
  const repeated: string[] = []
  await page.route(
    (url) =>
      url.origin === server.url &&
      !url.pathname.startsWith('/auth/') &&
      !/\.\w+$/.test(url.pathname) &&
      !['/login', '/reception'].includes(url.pathname),
    async (route) => {
      if (!refused) {
        refused = true
        await route.fulfill({
          status: 401,
          contentType: 'application/json',
          body: '{"error":"expired"}',
        })
      } else {
        repeated.push(route.request().headers()['authorization'] ?? '')
        await route.continue()
      }
    },
  )
  const refreshes: string[] = []
  page.on('request', (r) => {
    if (r.url().endsWith('/auth/refresh')) refreshes.push(r.url())
  })
  const renewal = page.waitForResponse((r) => r.url().endsWith('/auth/refresh'))
  await signIn(page, 'reception')
  expect((await renewal).status()).toBe(200)
  const { token } = await storedTokens(page)
  await expect.poll(() => repeated.includes(`Bearer ${token}`)).toBe(true)
  expect(refreshes).toHaveLength(1)
  await expect(page).toHaveURL(/\/reception$/)
})

test('a revoked session ends at the sign-in screen when the network returns', async ({
  page,
  server,
  request,
}) => {
  await signIn(page, 'doctor')
  const { token, refresh } = await storedTokens(page)
  // another workstation (or an administrator) ends this session
  const res = await request.delete(`${server.url}/auth/sessions`, {
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    data: { refreshToken: refresh },
  })
  expect(res.ok()).toBe(true)
  await page.evaluate(() => window.dispatchEvent(new Event('online')))
  await expect(page).toHaveURL(/\/login$/)
  expect(await page.evaluate(() => localStorage.getItem('velkor_token'))).toBeNull()
})

test('a failed renewal ends the session', async ({ page }) => {
  await page.clock.install({ time: testNow() })
  await signIn(page, 'lab')
  await page.route('**/auth/refresh', (route) =>
    route.fulfill({ status: 401, contentType: 'application/json', body: '{"error":"revoked"}' }),
  )
  await page.clock.fastForward('10:01')
  await expect(page).toHaveURL(/\/login$/)
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
})

test.describe('short-lived tokens', () => {
  test.use({ serverArgs: ['--access-ttl', '2'] })

  test('a stored session whose token has expired is signed out on the next start', async ({
    page,
    server,
    request,
  }) => {
    test.setTimeout(60_000) // sign-in, expiry and a restart on a loaded machine
    await signIn(page, 'pharmacy')
    // The application is closed while its token runs out, so nothing renews it meanwhile. With
    // a two-second lifetime the watcher renews at once, so the token is read once it is closed.
    const home = page.url()
    await page.goto('about:blank')
    const stored = await page.context().storageState()
    const token = stored.origins
      .find((origin) => origin.origin === server.url)
      ?.localStorage.find((item) => item.name === 'velkor_token')?.value
    await expect.poll(() => verifyStatus(request, server, token!), { timeout: 10_000 }).toBe(401)
    const signOut = page.waitForRequest(
      (r) => r.method() === 'DELETE' && r.url().endsWith('/auth/sessions'),
    )
    await page.goto(home)
    await signOut
    await expect(page).toHaveURL(/\/login$/)
  })
})
