import { createHash } from 'node:crypto'
import { expect, test } from './fixtures'

// The last-resort layers: the crash overlay (plain markup, works under a hash-only policy) and
// the theme pre-paint.

test('an unhandled rejection shows the overlay with its text', async ({ page }) => {
  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await page.evaluate(() => {
    void Promise.reject(new Error('Ward census could not be read'))
  })
  const overlay = page.locator('#vl-crash-overlay')
  await expect(overlay).toBeVisible()
  await expect(page.locator('#vl-crash-msg')).toHaveText('Ward census could not be read')
  await expect(page.locator('#vl-crash-info')).toBeHidden()
  await expect(page.locator('#app')).toBeHidden()
})

test('a cancelled request shows no overlay', async ({ page }) => {
  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await page.evaluate(async () => {
    const controller = new AbortController()
    const pending = fetch('/health', { signal: controller.signal })
    controller.abort()
    void pending
    await new Promise((resolve) => setTimeout(resolve, 50))
  })
  await expect(page.locator('#vl-crash-overlay')).toBeHidden()
})

test('the overlay buttons work under a hash-only script policy', async ({ page }) => {
  // Serve the page the way the host does: a policy admitting inline scripts only by hash.
  await page.route(
    (url) => url.pathname === '/login',
    async (route) => {
      const response = await route.fetch()
      const html = await response.text()
      const inline = /<script>([\s\S]*?)<\/script>/.exec(html)![1]!
      const hash = createHash('sha256').update(inline).digest('base64')
      const policy = `script-src 'self' 'sha256-${hash}'`
      await route.fulfill({
        response,
        body: html.replace(
          '<head>',
          `<head><meta http-equiv="Content-Security-Policy" content="${policy}">`,
        ),
      })
    },
  )
  const violations: string[] = []
  page.on('console', (m) => {
    if (/Content Security Policy/i.test(m.text())) violations.push(m.text())
  })
  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await page.evaluate(() => window.__velkor_triggerCrashOverlay?.('', ''))
  await expect(page.locator('#vl-crash-msg')).toHaveText(
    'An unknown error occurred. The application cannot continue.',
  )
  await page.getByRole('button', { name: 'Reload App' }).click()
  await expect(page.locator('#vl-crash-overlay')).toBeHidden()
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  expect(violations).toEqual([])
})

test('"Close App" on the overlay closes the browser window', async ({ page, context }) => {
  // Browsers let a script close only a window that a script opened.
  await page.goto('/login')
  const [popup] = await Promise.all([
    context.waitForEvent('page'),
    page.evaluate(() => void window.open('/login', '_blank')),
  ])
  await expect(popup.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await popup.evaluate(() => window.__velkor_triggerCrashOverlay?.('boom', 'test'))
  await expect(popup.locator('#vl-crash-info')).toHaveText('Context: test')
  const closed = popup.waitForEvent('close')
  // The window may close before the click action reports back; the close event is what counts.
  await popup
    .getByRole('button', { name: 'Close App' })
    .click()
    .catch(() => undefined)
  await closed
})

test('a stored dark theme draws the first frame dark, before any client code runs', async ({
  page,
}) => {
  await page.addInitScript(() => localStorage.setItem('velkor-theme', 'dark'))
  // Hold every client script: what is on screen meanwhile is the page and its style sheet only.
  let release: () => void = () => {}
  const held = new Promise<void>((resolve) => (release = resolve))
  await page.route(/\/assets\/.*\.js$/, async (route) => {
    await held
    await route.continue()
  })
  await page.goto('/login', { waitUntil: 'commit' })
  // the style sheet is in (it blocks the first paint); the client scripts are not
  await page.waitForFunction(
    () => getComputedStyle(document.body).backgroundColor !== 'rgba(0, 0, 0, 0)',
  )
  const firstFrame = await page.evaluate(() => ({
    dark: document.documentElement.classList.contains('dark'),
    mounted: document.getElementById('app')!.childElementCount > 0,
    background: getComputedStyle(document.body).backgroundColor,
  }))
  expect(firstFrame).toEqual({ dark: true, mounted: false, background: 'rgb(13, 16, 23)' })
  release()
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await expect(page.locator('html')).toHaveClass(/dark/)
})
