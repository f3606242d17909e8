import {
  createToken,
  fillCore,
  openRegistration,
  register,
  uniqueLastName,
} from './reception-helpers'
import { expect, signIn, test } from './fixtures'

// Whole workflows with several server round trips each.
test.describe.configure({ timeout: 90_000 })

test.beforeEach(async ({ page }) => {
  await signIn(page)
})

test('registers a patient, warns about a second one with the same name, opens and edits the profile', async ({
  page,
}) => {
  const last = uniqueLastName('Rao')
  await openRegistration(page)
  await fillCore(page, { first: 'Asha', last, phone: '9876543210' })
  await expect(page.getByTestId('progress-percent')).toHaveText('80%')
  const mrn = await register(page)

  await page.getByRole('button', { name: 'Register Another' }).click()
  await page.getByLabel('First Name').fill('Asha')
  await page.getByLabel('Last Name').fill(last)
  await page.getByLabel('First Name').click() // the look-up runs when a name field loses focus
  const warning = page.getByTestId('duplicate-warning')
  await expect(warning).toContainText('Possible Duplicate')
  await expect(warning).toContainText(`Asha ${last} (MRN: ${mrn})`)

  await warning.getByRole('button', { name: 'View Profile' }).click()
  await expect(page).toHaveURL(/\/patients\/[A-Za-z0-9_-]+$/)
  await expect(page.getByTestId('profile-mrn')).toHaveText(mrn)
  await expect(page.getByTestId('profile-identity')).toContainText('9876543210')
  await expect(page.getByText('No visits found.')).toBeVisible()

  await page.getByRole('button', { name: 'Edit Profile' }).click()
  await expect(page).toHaveURL(/\/edit$/)
  await expect(page.getByLabel('First Name')).toHaveValue('Asha')
  await page.getByLabel('Address').fill('7 Park Street, Pune')
  await page.getByRole('button', { name: 'Save Changes' }).click()
  await expect(page.getByTestId('profile-identity')).toContainText('7 Park Street, Pune')
  await expect(page.getByTestId('profile-identity')).toContainText('9876543210')
})

test('starts a visit from the success card, finds the patient and works the profile', async ({
  page,
}) => {
  const last = uniqueLastName('Iyer')
  await openRegistration(page)
  await fillCore(page, { first: 'Ravi', last, gender: 'Male' })
  await register(page)

  await page.getByRole('button', { name: 'Open OPD Visit' }).click()
  await createToken(page)
  // The visit closes the registration: its tab is gone and the dashboard is back.
  await expect(page.getByRole('tab', { name: 'Register Patient' })).toHaveCount(0)
  await expect(page.getByText('Reception Dashboard')).toBeVisible()

  await page.getByLabel('Search patients').fill(last)
  await page.getByTestId('patient-row').filter({ hasText: last }).click()
  await expect(page.getByRole('tab', { name: `Ravi ${last}` })).toBeVisible()
  await expect(page.getByTestId('count-visits')).toHaveText('1')
  await expect(page.getByTestId('visits-table')).toContainText('WAITING')

  await page.getByRole('button', { name: 'Start OPD Visit' }).click()
  await createToken(page)
  await expect(page.getByTestId('count-visits')).toHaveText('2')

  const history = page.getByTestId('medical-history')
  await expect(history).toContainText('No past medical history recorded.')
  await history.getByRole('button', { name: 'Edit medical history' }).click()
  await history.getByLabel('Past medical history').fill('Type 2 diabetes since 2019')
  await history.getByRole('button', { name: 'Save' }).click()
  await expect(history).toContainText('Type 2 diabetes since 2019')
  await expect(history.getByLabel('Past medical history')).toHaveCount(0)

  // Stored on the server: the profile read afresh shows it.
  await page.reload()
  await page.getByLabel('Search patients').fill(last)
  await page.getByTestId('patient-row').filter({ hasText: last }).click()
  await expect(page.getByTestId('medical-history')).toContainText('Type 2 diabetes since 2019')
})

test('shows a refusal with its details and keeps the form', async ({ page }) => {
  await page.route('**/registration/patients', async (route) => {
    if (route.request().method() !== 'POST') return route.continue()
    await route.fulfill({
      status: 422,
      json: { error: 'Phone number already registered', details: { field: 'phone', mrn: 'X-1' } },
    })
  })
  await openRegistration(page)
  await fillCore(page, { first: 'Meera', last: uniqueLastName('Das'), phone: '9123456780' })
  await page.getByRole('button', { name: 'Register Patient', exact: true }).click()
  await expect(page.getByRole('alert')).toHaveText(
    'Phone number already registered {"field":"phone","mrn":"X-1"}',
  )
  await expect(page.getByLabel('First Name')).toHaveValue('Meera')
  await expect(page.locator('#reg-phone')).toHaveValue('9123456780')
  // An incomplete number is cleared when the field is left.
  await page.locator('#reg-phone').fill('98765')
  await page.getByLabel('First Name').click()
  await expect(page.locator('#reg-phone')).toHaveValue('')
  await expect(page.locator('[data-step="core"]')).toHaveClass(/complete/)
})

test('refuses locally without name and gender, each missing field marked and described', async ({
  page,
}) => {
  await openRegistration(page)
  await expect(page.getByLabel('First Name')).toHaveAttribute('aria-required', 'true')
  await page.getByLabel('First Name').fill('Anil')
  await page.getByRole('button', { name: 'Register Patient', exact: true }).click()
  await expect(page.getByRole('alert')).toHaveText(
    'First Name, Last Name, and Gender are required.',
  )
  await expect(page.locator('[data-step="core"]')).toHaveClass(/error/)
  // The first refused field has the focus; each refused field says why, and only those.
  const lastName = page.getByLabel('Last Name')
  await expect(lastName).toBeFocused()
  await expect(lastName).toHaveAttribute('aria-invalid', 'true')
  await expect(lastName).toHaveAccessibleDescription('Last Name is required.')
  const gender = page.getByRole('combobox', { name: 'Gender', exact: true })
  await expect(gender).toHaveAttribute('aria-invalid', 'true')
  await expect(gender).toHaveAccessibleDescription('Gender is required.')
  await expect(page.getByLabel('First Name')).not.toHaveAttribute('aria-invalid', 'true')
  // Fixed as typed: the field's mark goes.
  await lastName.fill('Kumar')
  await expect(lastName).not.toHaveAttribute('aria-invalid', 'true')
  await expect(page.getByText('Last Name is required.')).toHaveCount(0)
})

test('registers an emergency walk-in with the essentials only', async ({ page }) => {
  await openRegistration(page)
  await page.getByLabel('Name', { exact: true }).fill('Sunita') // emergency contact, typed first
  await page.getByLabel('Emergency Walk-in').check()
  await expect(page.getByRole('region', { name: 'Identity Documents' })).toHaveCount(0)
  await expect(page.getByRole('region', { name: 'Emergency Contact' })).toHaveCount(0)
  await expect(page.locator('#reg-email')).toHaveCount(0)
  await expect(page.locator('#reg-address')).toHaveCount(0)

  const last = uniqueLastName('Khan')
  await fillCore(page, { first: 'Imran', last, gender: 'Male', phone: '9000000001' })
  await page.getByLabel('Date of Birth').fill('1990-03-05')
  await page.getByLabel('Date of Birth').press('Escape')
  await expect(page.getByTestId('progress-percent')).toHaveText('100%')
  await register(page)

  await page.getByRole('button', { name: 'View Profile' }).click()
  const identity = page.getByTestId('profile-identity')
  await expect(identity).toContainText('05 Mar 1990')
  await expect(identity).toContainText('Sunita') // hidden fields were still sent
})

test('keeps each tab as it was left and gives each tab its own side panels', async ({ page }) => {
  await page.getByLabel('Search patients').fill('a')
  const firstRow = page.getByTestId('patient-row').first()
  const name = (await firstRow.locator('.name').textContent())!.trim()
  await firstRow.click()
  await expect(page.getByRole('tab', { name })).toBeVisible()

  await openRegistration(page)
  await page.getByLabel('First Name').fill('Kept')
  await expect(page.getByText('Registration Flow')).toBeVisible()
  await expect(page.getByLabel('Search patients')).toBeHidden()

  await page.getByRole('tab', { name }).click()
  await expect(page.getByLabel('Search patients')).toHaveValue('a')
  await expect(page.getByText("Today's Summary")).toBeVisible()
  await expect(page.getByText('Registration Flow')).toBeHidden()

  await page.getByRole('tab', { name: 'Register Patient' }).click()
  await expect(page.getByText('Registration Flow')).toBeVisible()
  await expect(page.getByLabel('First Name')).toHaveValue('Kept')
})
