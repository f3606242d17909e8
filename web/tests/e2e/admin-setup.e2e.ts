import type { Page } from '@playwright/test'
import { sessionToken } from './clinic-helpers'
import { expect, signIn, test } from './fixtures'
import { openRegistration } from './reception-helpers'

test.describe.configure({ timeout: 120_000 })

async function openAdmin(page: Page, entry: string): Promise<void> {
  await page
    .getByRole('navigation', { name: 'Administration' })
    .getByRole('button', { name: entry })
    .click()
}

test('a nurse who opens an administration address lands on reception', async ({ page }) => {
  await signIn(page, 'nurse')
  await page.goto('/admin/facility/wards')
  await page.waitForURL('**/reception')
})

test('an admin edits a staff user and reads the change in the audit log', async ({ page }) => {
  await signIn(page, 'admin')
  await page.goto('/admin/dashboard')
  await expect(page.getByRole('heading', { name: 'Admin Console' })).toBeVisible()
  const nav = page.getByRole('navigation', { name: 'Administration' })
  await expect(nav.getByRole('button', { name: 'Admin Dashboard' })).toHaveAttribute(
    'aria-current',
    'page',
  )
  // The catalogue screens of the laboratory and pharmacy are reached from here.
  for (const name of ['Lab Test Catalog', 'Drug Catalog', 'Suppliers']) {
    await expect(nav.getByRole('button', { name })).toBeEnabled()
  }

  await page.getByRole('button', { name: 'Staff Users' }).click()
  await page.waitForURL('**/admin/system/users')
  await page.getByRole('button', { name: 'Edit Deepa Joshi' }).click()
  const dialog = page.getByRole('dialog', { name: 'Edit User' })
  await dialog.getByRole('combobox', { name: 'Role' }).click()
  await page.getByRole('option', { name: 'Nurse' }).click()
  await dialog.getByRole('button', { name: 'Save' }).click()
  await expect(dialog).toBeHidden()
  await expect(page.getByRole('row', { name: /Deepa Joshi/ })).toContainText('NURSE')

  // Switching off one's own account asks first; the last administrator cannot step down, and
  // the server's reason is shown in the dialog.
  await page.getByRole('button', { name: 'Edit Anita Desai' }).click()
  await dialog.getByText('Account is active').click()
  await dialog.getByRole('button', { name: 'Save' }).click()
  await expect(dialog.getByTestId('self-deactivation')).toContainText('This is your own account')
  await dialog.getByRole('button', { name: 'Deactivate My Account' }).click()
  await expect(
    dialog.getByRole('alert').filter({ hasText: 'at least one active administrator' }),
  ).toBeVisible()
  await dialog.getByRole('button', { name: 'Cancel' }).click()
  // That error stays with that dialog: the next one opens clean.
  await page.getByRole('button', { name: 'Add User' }).click()
  const fresh = page.getByRole('dialog', { name: 'New User' })
  await expect(fresh.getByLabel('Name')).toHaveValue('')
  await expect(fresh.getByRole('alert')).toHaveCount(0)
  await fresh.getByRole('button', { name: 'Cancel' }).click()

  await openAdmin(page, 'Audit Log')
  const row = page.getByRole('row', { name: /staff_user\.update/ }).first()
  await expect(row).toContainText('Anita Desai')
  await expect(row).toContainText('Deepa Joshi <lab@velkor.demo>')
  await expect(row).toContainText('"role":{"from":"LAB_TECH","to":"NURSE"}')
})

test('an admin adds a ward and generates twenty beds that admission can offer', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'admin')
  await page.goto('/admin/facility/wards')
  await page.getByRole('button', { name: 'Add New Ward' }).click()
  const wardDialog = page.getByRole('dialog', { name: 'Add Ward' })
  await wardDialog.getByLabel('Ward Name').fill('Maternity Ward मातृत्व')
  await wardDialog.getByRole('combobox', { name: 'Ward Type' }).click()
  await page.getByRole('option', { name: 'Maternity' }).click()
  await wardDialog.getByRole('button', { name: 'Save' }).click()
  await expect(page.getByText('Ward created successfully')).toBeVisible()

  await page.locator('[data-ward="Maternity Ward मातृत्व"] .ward-select').click()
  await expect(page.getByText('No beds configured for this ward.')).toBeVisible()
  await page.getByRole('button', { name: 'Generate Beds' }).click()
  const bulk = page.getByRole('dialog', { name: 'Generate Beds (Bulk)' })
  await bulk.getByLabel('Prefix').fill('M-')
  await bulk.getByLabel('Start Num').fill('1')
  // Typed key by key, as a person does: the number field reads its keys, and a whole-text fill
  // on a loaded machine was sometimes left at the default.
  const count = bulk.getByLabel('How many beds?')
  await count.fill('')
  await count.pressSequentially('20')
  await expect(count).toHaveValue('20')
  // No bed type yet: nothing can be generated, and the dialog says what is missing.
  await expect(bulk.getByTestId('bulk-problem')).toHaveText('Choose a bed type.')
  await expect(bulk.getByRole('button', { name: 'Generate' })).toBeDisabled()
  await bulk.getByRole('combobox', { name: 'Bed Type' }).click()
  await page.getByRole('option', { name: 'Standard Bed' }).click()
  await bulk.getByLabel('Daily Rent (₹)').fill('1200')
  await expect(bulk.getByTestId('bulk-preview')).toHaveText('Preview: M-1 ... M-20')
  await bulk.getByRole('button', { name: 'Generate' }).click()
  // Twenty writes, one after another, each waiting for the disk: slow on a loaded machine.
  await expect(page.getByText('Successfully generated 20 beds')).toBeVisible({ timeout: 30_000 })
  await expect(page.getByRole('row', { name: /M-20/ })).toContainText('₹1200.00')

  // A second run over the same numbers stops at its first refusal and says so.
  await page.getByRole('button', { name: 'Generate Beds' }).click()
  await bulk.getByLabel('Prefix').fill('M-')
  await bulk.getByLabel('Start Num').fill('20')
  await bulk.getByLabel('How many beds?').fill('3')
  await bulk.getByRole('combobox', { name: 'Bed Type' }).click()
  await page.getByRole('option', { name: 'Standard Bed' }).click()
  await bulk.getByRole('button', { name: 'Generate' }).click()
  await expect(bulk.getByRole('alert')).toContainText(
    'Failed generating some beds. Numbers might be duplicate.',
  )
  await bulk.getByRole('button', { name: 'Cancel' }).click()

  // Admission's bed picker asks for the ward's available, active beds.
  const token = await sessionToken(page)
  const wards = await (
    await request.get(`${server.url}/api/v1/wards?facility_id=velkor-demo&is_active=true`, {
      headers: { Authorization: `Bearer ${token}` },
    })
  ).json()
  const ward = wards.data.find((w: { name: string }) => w.name === 'Maternity Ward मातृत्व')
  const beds = await (
    await request.get(
      `${server.url}/api/v1/beds?facility_id=velkor-demo&ward_id=${ward.id}&status=AVAILABLE&is_active=true`,
      { headers: { Authorization: `Bearer ${token}` } },
    )
  ).json()
  expect(beds.data).toHaveLength(20)
})

test('an admin records a referral voucher and marks it paid once', async ({ page }) => {
  await signIn(page, 'admin')
  await page.goto('/admin/billing/referral/doctors')
  await page.getByRole('button', { name: 'Add Doctor' }).click()
  const doctorDialog = page.getByRole('dialog', { name: 'Add Doctor' })
  await expect(doctorDialog.getByRole('button', { name: 'Save' })).toBeDisabled()
  await doctorDialog.getByLabel('Name *').fill('Sanjay Bhosale')
  await doctorDialog.getByLabel('Specialty').fill('Orthopaedics')
  await doctorDialog.getByRole('button', { name: 'Save' }).click()
  await expect(page.getByText('Doctor saved successfully')).toBeVisible()

  await page.getByRole('button', { name: 'View/Edit Rates of Sanjay Bhosale' }).click()
  const rates = page.getByRole('dialog', { name: 'Commission Rates - Dr. Sanjay Bhosale' })
  await expect(rates.getByText('No rates defined.')).toBeVisible()
  await rates.getByRole('button', { name: 'Add Rate' }).click()
  await rates.getByLabel('Commission %').fill('12.5')
  await rates.getByRole('button', { name: 'Save rate' }).click()
  await expect(rates.getByRole('row', { name: /IPD/ })).toContainText('12.5%')
  await page.keyboard.press('Escape')

  await openAdmin(page, 'Referral Vouchers')
  await page.getByRole('button', { name: 'Record Voucher' }).click()
  const voucher = page.getByRole('dialog', { name: 'Record Commission Voucher' })
  await voucher.getByRole('combobox', { name: 'Referral Doctor' }).click()
  await page.getByRole('option', { name: 'Sanjay Bhosale' }).click()
  await expect(voucher.getByRole('button', { name: 'Save' })).toBeDisabled()
  // Typed key by key, as a user does: the amount counts before the field is left. A commission
  // above the referred value is refused with the reason.
  const commission = voucher.getByLabel('Commission Amount (₹)')
  await commission.selectText()
  await commission.pressSequentially('750')
  await voucher.getByRole('button', { name: 'Save' }).click()
  await expect(page.getByRole('alert').filter({ hasText: 'cannot be more than' })).toContainText(
    'The commission (₹750.00) cannot be more than the gross referral value (₹0.00)',
  )
  const gross = voucher.getByLabel('Gross Referral Value (₹)')
  await gross.selectText()
  await gross.pressSequentially('10000')
  await voucher.getByRole('button', { name: 'Save' }).click()
  await expect(page.getByText('Voucher created successfully')).toBeVisible()
  const row = page.getByRole('row', { name: /Sanjay Bhosale/ })
  await expect(row).toContainText('PENDING')
  await expect(row).toContainText('₹750.00')
  await row.getByRole('button', { name: /Mark .* paid/ }).click()
  await expect(page.getByText('Voucher marked as PAID')).toBeVisible()
  await expect(row).toContainText('PAID')
  await expect(row.getByRole('button', { name: /Mark .* paid/ })).toHaveCount(0)

  await openAdmin(page, 'Audit Log')
  await expect(page.getByRole('row', { name: /referral_voucher\.mark_paid/ })).toHaveCount(1)
  await expect(page.getByRole('row', { name: /referral_rate\.create/ })).toHaveCount(1)
})

test('a registration field the admin hides is gone from reception’s form', async ({ page }) => {
  await signIn(page, 'admin')
  await page.goto('/admin/dashboard')
  await page.getByRole('button', { name: 'Patient Fields Config' }).click()
  const dialog = page.getByRole('dialog', { name: 'Configure Registration Fields' })
  await expect(dialog.getByRole('row', { name: 'Contact Details' }).first()).toBeVisible()
  await dialog.getByLabel('Email visible').click()
  await expect(dialog.getByLabel('Email required')).toBeDisabled()
  await dialog.getByRole('button', { name: 'Save Configuration' }).click()
  await expect(dialog.getByText('Configuration saved successfully.')).toBeVisible()
  await expect(dialog).toBeHidden()

  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'reception')
  await openRegistration(page)
  await expect(page.locator('#reg-phone')).toBeVisible()
  await expect(page.locator('#reg-email')).toHaveCount(0)
})

test('the suppliers screen says when its list or a status change fails', async ({ page }) => {
  await signIn(page, 'admin')
  const list = '**/zirirave/suppliers?include_inactive=true'
  await page.route(list, (route) => route.abort())
  await page.goto('/admin/catalogue/suppliers')
  const alert = page.getByRole('alert')
  await expect(alert).toContainText('Unable to reach the server')
  await page.unroute(list)
  await alert.getByRole('button', { name: 'Retry' }).click()
  await expect(alert).toBeHidden()
  const deactivate = page.getByRole('button', { name: /^Deactivate / }).first()
  await expect(deactivate).toBeVisible()

  await page.route('**/zirirave/suppliers/*', (route) =>
    route.request().method() === 'PATCH'
      ? route.fulfill({ status: 409, json: { error: 'Supplier has open purchase orders' } })
      : route.fallback(),
  )
  await deactivate.click()
  await expect(page.getByText('Supplier has open purchase orders')).toBeVisible()
  await expect(deactivate).toBeVisible() // unchanged: still active
})
