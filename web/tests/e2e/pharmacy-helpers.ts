import { expect, type Page } from '@playwright/test'
import { testNow } from './fixtures'

// Steps shared by the pharmacy's browser tests.

/** Opens a pharmacy screen from the ZirIrave menu. */
export async function openPharmacyScreen(page: Page, entry: string): Promise<void> {
  await page.getByRole('button', { name: 'ZirIrave' }).click()
  await page.getByRole('menuitem', { name: entry }).click()
}

/** Types into a drug search field and picks the row whose name is `name`. */
export async function chooseDrug(page: Page, field: string, name: string): Promise<void> {
  const input = page.getByRole('combobox', { name: field })
  await input.fill(name)
  const list = page.getByTestId('drug-autocomplete-list')
  const exact = new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`)
  await list
    .getByRole('option')
    .filter({ has: page.locator('strong', { hasText: exact }) })
    .first()
    .click()
  await expect(list).toHaveCount(0)
}

/** The local calendar date `days` from today as YYYY-MM-DD. */
export function localDate(days: number): string {
  const d = testNow()
  d.setDate(d.getDate() + days)
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`
}
