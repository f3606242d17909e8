import type { Page } from '@playwright/test'
import { expect, signIn, test } from './fixtures'

// The frame's shortcut table for the pharmacy and the administration area.
test.describe.configure({ timeout: 60_000 })

/** Presses keys outside any field, where shortcuts apply. */
async function pressOutsideFields(page: Page, keys: string): Promise<void> {
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur())
  await page.keyboard.press(keys)
}

test('Ctrl+Shift+M opens the pharmacy and Ctrl+G its dispensary; Ctrl+Shift+A is for administrators', async ({
  page,
}) => {
  await signIn(page, 'pharmacy')
  await pressOutsideFields(page, 'Control+Shift+M')
  await page.waitForURL('**/pharmacy')
  await expect(page.getByRole('heading', { name: 'ZirIrave Dashboard' })).toBeVisible()
  await pressOutsideFields(page, 'Control+G')
  await expect(page.getByRole('heading', { name: '3. Review & Dispense' })).toBeVisible()
  // Not an administrator: the key does nothing.
  await pressOutsideFields(page, 'Control+Shift+A')
  await expect(page.getByRole('heading', { name: '3. Review & Dispense' })).toBeVisible()
  expect(new URL(page.url()).pathname).toBe('/pharmacy')
})

test('Ctrl+Shift+A takes an administrator to the admin dashboard', async ({ page }) => {
  await signIn(page, 'admin')
  await pressOutsideFields(page, 'Control+Shift+A')
  await page.waitForURL('**/admin/dashboard')
  await expect(page.getByRole('heading', { name: 'Admin Console' })).toBeVisible()
})
