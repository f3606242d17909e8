import { expect, type Page } from '@playwright/test'

// Steps shared by the reception browser tests.

let counter = 0
/** A family name no other test uses, so tests never see each other's patients. */
export function uniqueLastName(stem: string): string {
  counter += 1
  return `${stem}${Date.now().toString(36)}${counter}`.replace(
    /\d/g,
    (d) => 'abcdefghij'[Number(d)]!,
  )
}

export async function openRegistration(page: Page): Promise<void> {
  await page.getByRole('button', { name: 'Reception' }).click()
  await page.getByRole('menuitem', { name: 'Register Patient' }).click()
  await expect(page.getByRole('region', { name: 'Basic Details' })).toBeVisible()
}

export async function fillCore(
  page: Page,
  patient: { first: string; last: string; gender?: string; phone?: string },
): Promise<void> {
  await page.getByLabel('First Name').fill(patient.first)
  await page.getByLabel('Last Name').fill(patient.last)
  await page.getByRole('combobox', { name: 'Gender' }).click()
  await page.getByRole('option', { name: patient.gender ?? 'Female', exact: true }).click()
  if (patient.phone) await page.locator('#reg-phone').fill(patient.phone)
}

/** Registers through the form and returns the MRN shown on the success card. */
export async function register(page: Page): Promise<string> {
  await page.getByRole('button', { name: 'Register Patient', exact: true }).click()
  await expect(page.getByText('Patient Registered Successfully')).toBeVisible()
  const mrn = (await page.getByTestId('new-mrn').textContent())?.replace('MRN: ', '').trim()
  expect(mrn).toMatch(/\S+/)
  return mrn!
}

/** Chooses the first department in the visit-start dialog and creates the token. */
export async function createToken(page: Page): Promise<void> {
  const dialog = page.getByRole('dialog', { name: 'Start OPD Visit' })
  await expect(dialog).toBeVisible()
  await dialog.getByRole('combobox', { name: 'Department' }).click()
  await page.getByRole('option').first().click()
  await dialog.getByRole('button', { name: 'Create Token' }).click()
  await expect(dialog.getByText(/^Token #\d+ created successfully\.$/)).toBeVisible()
  await expect(dialog).toBeHidden()
}
