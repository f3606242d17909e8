import { sessionToken } from './clinic-helpers'
import { apiCall, openBillingScreen } from './billing-helpers'
import { expect, signIn, test } from './fixtures'
import { uniqueLastName } from './reception-helpers'

// A form's one primary save answers Ctrl+S from inside its fields; Escape closes a dialog and
// leaves what was typed on the screen behind it (and in the dialog, for its next opening) alone.

test.describe.configure({ timeout: 90_000 })

test('Ctrl+S saves an administration dialog from inside its field', async ({ page }) => {
  await signIn(page, 'admin')
  await page.goto('/admin/facility/departments')
  await page.getByRole('button', { name: 'Add Department' }).click()
  const dialog = page.getByRole('dialog')
  const name = `Geriatrics ${Date.now() % 100000}`
  await dialog.getByLabel('Department Name').fill(name)
  await page.keyboard.press('ControlOrMeta+S')
  await expect(dialog).toBeHidden()
  await expect(page.getByRole('cell', { name, exact: true })).toBeVisible()
})

test('Escape leaves the billing screen and the invoice being written as they were; Ctrl+S creates it', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'reception')
  const token = await sessionToken(page)
  const last = uniqueLastName('Keys')
  const patient = await apiCall<{ data: { id: string } }>(
    request,
    server.url,
    token,
    'post',
    '/registration/patients',
    { first_name: 'Rekha', last_name: last, gender: 'Female' },
  )
  await apiCall(request, server.url, token, 'post', '/opd/visits', {
    patientId: patient.data.id,
    departmentId: 'dept-general-medicine',
    doctorId: 'user-doctor',
  })
  await openBillingScreen(page, 'OPD Billing')
  const search = page.getByPlaceholder('Search by Invoice #, MRN, Name...')
  await search.fill(last)

  const open = page.getByRole('button', { name: 'New Invoice' })
  await open.click()
  const dialog = page.getByRole('dialog', { name: 'Create New Invoice' })
  await dialog.getByRole('combobox', { name: 'Patient Visit' }).click()
  await page.getByRole('option', { name: new RegExp(`Rekha ${last}`) }).click()
  await expect(dialog.getByPlaceholder('Item Description')).toHaveValue('Consultation Fee')
  await dialog.getByPlaceholder('Item Description').fill('Consultation Fee (follow-up)')
  await page.keyboard.press('Escape')
  await expect(dialog).toBeHidden()
  await expect(search).toHaveValue(last)

  await open.click()
  await expect(dialog.getByPlaceholder('Item Description')).toHaveValue(
    'Consultation Fee (follow-up)',
  )
  await dialog.getByPlaceholder('Item Description').focus()
  await page.keyboard.press('ControlOrMeta+S')
  await expect(dialog).toBeHidden()
  await search.press('Enter')
  const row = page.getByTestId('invoice-row').filter({ hasText: last })
  await expect(row).toHaveCount(1)
  await expect(row).toContainText('PENDING')
})
