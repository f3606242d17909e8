import { expect, expectAccessible, signIn, test } from './fixtures'
import { fillCore, openRegistration, register, uniqueLastName } from './reception-helpers'

// Every screen of the client core and reception, in both themes, against axe's WCAG A and AA
// rules; popups and dialogs are checked open, with the page behind them.
test.describe.configure({ timeout: 240_000 })

test('every screen of the frame and reception passes axe in both themes', async ({ page }) => {
  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await expectAccessible(page, 'sign-in')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await expect(page.getByText('Invalid credentials or facility ID.')).toBeVisible()
  await expectAccessible(page, 'sign-in, refused')

  await signIn(page)
  await expect(page.getByText('Reception Dashboard')).toBeVisible()
  await expectAccessible(page, 'reception dashboard')

  await page.getByRole('button', { name: 'Reception' }).click()
  await expect(page.getByRole('menuitem', { name: 'Register Patient' })).toBeVisible()
  await expectAccessible(page, 'module menu')
  await page.keyboard.press('Escape')

  await page.getByRole('button', { name: 'Command Palette' }).click()
  await expect(page.getByPlaceholder('Search modules, actions...')).toBeFocused()
  await expectAccessible(page, 'command palette')
  await page.keyboard.type('zz')
  await expect(page.getByText('No results found for "zz"')).toBeVisible()
  await expectAccessible(page, 'command palette, no match')
  await page.keyboard.press('Escape')

  await openRegistration(page)
  await expectAccessible(page, 'Register Patient')
  await page.getByRole('button', { name: 'Register Patient', exact: true }).click()
  await expect(page.getByRole('alert')).toBeVisible()
  await expectAccessible(page, 'Register Patient, refused')

  await fillCore(page, { first: 'Lata', last: uniqueLastName('Menon'), phone: '9811122233' })
  await register(page)
  await expectAccessible(page, 'registration success')

  await page.getByRole('button', { name: 'Open OPD Visit' }).click()
  const dialog = page.getByRole('dialog', { name: 'Start OPD Visit' })
  await expect(dialog).toBeVisible()
  await expectAccessible(page, 'Start OPD Visit')
  await dialog.getByRole('button', { name: 'Create Token' }).click()
  await expect(dialog.getByText('Please select a department.')).toBeVisible()
  await expectAccessible(page, 'Start OPD Visit, refused')
  await page.keyboard.press('Escape')
  await expect(dialog).toBeHidden()

  await page.getByRole('button', { name: 'View Profile' }).click()
  await expect(page.getByTestId('profile-mrn')).toBeVisible()
  await expectAccessible(page, 'patient profile')
  await page.getByRole('button', { name: 'Edit Profile' }).click()
  await expect(page.getByRole('button', { name: 'Save Changes' })).toBeVisible()
  await expectAccessible(page, 'profile editor')

  await page.goto('/patients/home')
  await expect(page.getByText('Patients Directory')).toBeVisible()
  await expectAccessible(page, 'patients directory')

  // The setup screen exists only inside the desktop host (a browser leaves it for the sign-in
  // screen at once): a page with a stand-in bridge that has no stored address shows it.
  const setup = await page.context().newPage()
  await setup.addInitScript(() => {
    Object.assign(window, { __VELKOR_HOST__: { invoke: () => Promise.resolve(null) } })
  })
  await setup.goto('/setup')
  await expect(setup.getByRole('button', { name: /Save|Connect/ }).first()).toBeVisible()
  await expect(setup).toHaveURL(/\/setup$/)
  await expectAccessible(setup, 'server setup')
  await setup.close()

  await page.goto('/error?msg=Ward%20census%20failed&code=%2Fipd')
  await expect(page.getByTestId('error-msg')).toHaveText('Ward census failed')
  await expectAccessible(page, 'error screen')
})
