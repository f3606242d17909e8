import { readFileSync } from 'node:fs'
import { expect, signIn, test } from './fixtures'
import { sessionToken } from './clinic-helpers'
import { chooseDrug, openPharmacyScreen } from './pharmacy-helpers'
import { uniqueLastName } from './reception-helpers'

test.describe.configure({ timeout: 90_000 })

test('a scheduled drug sold to a walk-in needs the doctor and lands once in the register and its CSV', async ({
  page,
}) => {
  await signIn(page, 'pharmacy')
  await openPharmacyScreen(page, 'Dispensary')
  await page.getByText('Walk-in', { exact: true }).click()
  await page.getByLabel('Customer Name *').fill('राम शर्मा "Ramu"')
  await chooseDrug(page, 'Search drug to add', 'Alprax')
  const line = page.getByTestId('cart-line')
  await expect(line).toContainText('Sch H1')
  await line.getByLabel('Qty:').fill('3')
  await line.getByLabel('Qty:').blur()
  await expect(page.getByTestId('cart-total')).toHaveText('₹9.00')

  await page.getByRole('button', { name: 'Complete Dispense' }).click()
  await expect(page.getByTestId('dispense-error')).toHaveText(
    'Doctor name is required for scheduled drugs',
  )
  await page.getByLabel('Prescribing Doctor (Req. for Sch H/X)').fill('Dr. Sunil Gokhale')
  await page.getByRole('button', { name: 'Complete Dispense' }).click()
  await expect(page.getByTestId('dispense-success')).toContainText('Dispense successful! Log ID:')
  await expect(page.getByText('Cart is empty')).toBeVisible()
  await expect(page.getByLabel('Prescribing Doctor (Req. for Sch H/X)')).toHaveValue('')

  await openPharmacyScreen(page, 'Schedule Register')
  const rows = page.getByTestId('register-table').locator('tbody tr')
  await expect(rows.filter({ hasText: 'राम शर्मा' })).toHaveCount(1)
  await expect(rows.first()).toContainText('Dr. Sunil Gokhale')

  const download = page.waitForEvent('download')
  await page.getByRole('button', { name: 'Export CSV' }).click()
  const file = await download
  expect(file.suggestedFilename()).toMatch(/^schedule_register_\d{4}-\d{2}-\d{2}\.csv$/)
  // A byte-order mark first, so that spreadsheet programs read the Devanagari as UTF-8.
  const bytes = readFileSync((await file.path())!)
  expect([...bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf])
  const csv = bytes.subarray(3).toString('utf8')
  const lines = csv.split('\n')
  expect(lines[0]).toBe('Date,Drug Name,Schedule,Patient,Doctor,Quantity')
  const ours = lines.filter((l) => l.includes('राम शर्मा'))
  expect(ours).toHaveLength(1)
  expect(ours[0]).toMatch(/^"[^"]+","Alprax",H1,"राम शर्मा ""Ramu""","Dr\. Sunil Gokhale",3$/)
})

test('a registered patient is shown when chosen, and part of the sale comes back as a return', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'pharmacy')
  const last = uniqueLastName('Rx')
  const registered = await request.post(`${server.url}/registration/patients`, {
    headers: { Authorization: `Bearer ${await sessionToken(page)}` },
    data: { first_name: 'Kavita', last_name: last, gender: 'Female' },
  })
  expect(registered.ok()).toBe(true)
  const patientName = `Kavita ${last}`

  await openPharmacyScreen(page, 'Dispensary')
  await page.getByPlaceholder('Search by name or MRN...').fill(last)
  await page.getByTestId('patient-autocomplete-list').getByRole('option').first().click()
  const chosen = page.getByTestId('chosen-patient')
  await expect(chosen).toContainText(patientName)
  await expect(chosen).toContainText(/\d/)

  await chooseDrug(page, 'Search drug to add', 'Mox')
  await chooseDrug(page, 'Search drug to add', 'Mox')
  await expect(page.getByTestId('cart-line')).toHaveCount(1)
  await expect(page.getByTestId('cart-line').getByLabel('Qty:')).toHaveValue('2')
  await page.getByRole('button', { name: 'Complete Dispense' }).click()
  await expect(page.getByTestId('dispense-success')).toBeVisible()

  await openPharmacyScreen(page, 'Drug Returns')
  await page
    .getByPlaceholder('Search patient to find dispense logs...')
    .fill(patientName.split(' ')[0]!)
  await page
    .getByTestId('patient-autocomplete-list')
    .getByRole('option')
    .filter({ hasText: patientName })
    .first()
    .click()
  const returnLine = page.getByTestId('return-line')
  await expect(returnLine).toHaveCount(1)
  await returnLine.getByLabel('Qty Return').fill('1')
  await returnLine.getByLabel('Qty Return').blur()
  await expect(page.getByTestId('return-total')).toHaveText('₹8.00')
  await page.getByRole('button', { name: 'Process Return' }).click()
  await expect(page.getByTestId('return-error')).toHaveText('Reason for return is required')
  await page.getByLabel('Reason for Return *').fill('Course changed')
  await page.getByRole('button', { name: 'Process Return' }).click()
  await expect(page.getByTestId('return-success')).toHaveText('Drug return processed successfully')
})
