import type { Page } from '@playwright/test'
import { expect, signIn, test } from './fixtures'

// The modules' routes are not part of the start-up code: they are added once sign-in is drawn,
// and every other address waits for them. An address opened directly (a reload, a link) with a
// stored session must land on its screen, never pass through the not-found screen on the way.

test.describe.configure({ timeout: 60_000 })

const ERROR_HEADING = 'Velkor encountered an unexpected error'

/** Records whether the error screen was ever drawn in the application (not the crash overlay). */
async function watchForErrorScreen(page: Page): Promise<void> {
  await page.addInitScript((heading) => {
    const seen = () =>
      [...document.querySelectorAll('#app h1')].some((h) => h.textContent?.trim() === heading)
    new MutationObserver(() => {
      if (seen()) Object.assign(window, { __errorScreenSeen: true })
    }).observe(document, { childList: true, subtree: true })
  }, ERROR_HEADING)
}
const errorScreenSeen = (page: Page) =>
  page.evaluate(() => (window as { __errorScreenSeen?: boolean }).__errorScreenSeen === true)

test('a reload on a module address with a stored session lands on its screen', async ({ page }) => {
  await signIn(page, 'admin')
  await watchForErrorScreen(page)

  await page.goto('/patients/home?from=link')
  await expect(page.getByText('Patients Directory')).toBeVisible()
  await expect(page).toHaveURL(/\/patients\/home\?from=link$/)

  await page.goto('/admin/facility/wards')
  await expect(page.getByRole('button', { name: 'Add New Ward' })).toBeVisible()
  await page.reload()
  await expect(page.getByRole('button', { name: 'Add New Ward' })).toBeVisible()
  await expect(page).toHaveURL(/\/admin\/facility\/wards$/)
  expect(await errorScreenSeen(page)).toBe(false)
})

test('signed in, an unknown address still shows the not-found screen', async ({ page }) => {
  await signIn(page, 'admin')
  for (const address of ['/no/such/screen', '/admin/no/such/screen']) {
    await page.goto(address)
    await expect(page.getByRole('heading', { name: ERROR_HEADING })).toBeVisible()
    await expect(page.getByTestId('error-msg')).toHaveText(
      'An unexpected error occurred and the application cannot continue.',
    )
    await expect(page).toHaveURL(new RegExp(`${address}$`))
  }
})

test('the modules menu lists the modules right after sign-in', async ({ page }) => {
  await signIn(page, 'admin')
  const menus = page.getByRole('navigation', { name: 'Modules' })
  for (const name of ['Reception', 'RuzodoRuzo', 'ZuruVAV', 'ZodOza', 'ZirIrave', 'Billing']) {
    await expect(menus.getByRole('button', { name })).toBeVisible()
  }
  await menus.getByRole('button', { name: 'Billing' }).click()
  await page.getByRole('menuitem', { name: 'OPD Billing' }).click()
  await expect(page).toHaveURL(/\/billing$/)
})

test('a module list that cannot be loaded shows the error screen; a reload recovers', async ({
  page,
}) => {
  await signIn(page, 'reception')
  await page.route(/\/assets\/installed-[^/]+\.js$/, (route) => route.abort())
  await page.goto('/patients/home')
  await expect(page).toHaveURL(/\/error\?/)
  await expect(page.getByTestId('error-code')).toHaveText('Code: /patients/home')
  await page.unroute(/\/assets\/installed-[^/]+\.js$/)
  await page.goto('/patients/home')
  await expect(page.getByText('Patients Directory')).toBeVisible()
})
