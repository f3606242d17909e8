import type { Page } from '@playwright/test'
import { expect, signIn, test } from './fixtures'
import { chooseDrug, openPharmacyScreen } from './pharmacy-helpers'

// Sign-in is drawn without the component toolkit, which is installed before the next screen. The
// first dialog, drop-down and toast after signing in must already have their theme's surfaces.

test.describe.configure({ timeout: 90_000 })

const background = (page: Page, selector: string) =>
  page
    .locator(selector)
    .first()
    .evaluate((e) => getComputedStyle(e).backgroundColor)
const TRANSPARENT = 'rgba(0, 0, 0, 0)'

for (const theme of ['light', 'dark'] as const) {
  test(`the first dialog, drop-down and toast after sign-in are drawn with their surfaces (${theme})`, async ({
    page,
  }) => {
    await page.addInitScript((t) => localStorage.setItem('velkor-theme', t), theme)
    await signIn(page, 'pharmacy')
    await openPharmacyScreen(page, 'Purchase Orders')
    await page.getByRole('button', { name: '+ New PO' }).click()
    const dialog = page.getByRole('dialog', { name: 'Create Purchase Order' })
    await expect(dialog).toBeVisible()
    const surface = theme === 'light' ? 'rgb(255, 255, 255)' : 'rgb(24, 24, 27)'
    expect(await background(page, '.p-dialog')).toBe(surface)

    await dialog.locator('#po-supplier').click()
    await expect(page.getByRole('option').first()).toBeVisible()
    expect(await background(page, '.p-select-overlay')).toBe(surface)
    await page.getByRole('option').first().click()

    // One complete line and one empty one: the order is created and a toast says one was left out.
    await dialog.getByLabel(/PO Number/).fill(`PO/FIRST/${theme}`)
    await chooseDrug(page, 'Search drug...', 'Mox')
    await dialog.locator('#po-qty-0').fill('5')
    await dialog.locator('#po-price-0').fill('10')
    await dialog.getByRole('button', { name: '+ Add Line' }).click()
    await dialog.getByRole('button', { name: 'Create PO' }).click()
    const toast = page.locator('.p-toast-message')
    await expect(toast).toContainText('1 incomplete line was left out of the order.')
    expect(await background(page, '.p-toast-message')).not.toBe(TRANSPARENT)
  })
}
