import type { Page } from '@playwright/test'
import { openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 150_000 })

const row = (page: Page, name: string) => page.getByTestId('daycare-row').filter({ hasText: name })

test('daycare: admit, vitals refused then kept, discharge with a refused invoice', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'nurse')
  const token = await sessionToken(page)
  const last = uniqueLastName('Daycare')
  const name = `Rekha ${last}`
  const visit = await startVisit(request, server.url, token, { first: 'Rekha', last }, 'dept-ent')

  await openClinicScreen(page, 'Daycare')
  await expect(page.getByText('Patients currently on short-stay hold.')).toBeVisible()
  // The demo's second stay is past its expected hours.
  await expect(page.getByTestId('daycare-duration').filter({ hasText: '(Overdue)' })).toHaveCount(1)

  await page.getByRole('button', { name: 'Admit Patient' }).click()
  const confirm = page.getByRole('button', { name: 'Confirm Admission' })
  await expect(confirm).toBeDisabled()
  await page.getByRole('combobox', { name: 'Patient' }).click()
  await page.getByRole('option', { name: new RegExp(name) }).click()
  await page.getByLabel('Bed', { exact: true }).fill('DC-09')
  await page.getByLabel('Procedure', { exact: true }).fill('IV antibiotics')
  await page.getByLabel('Duration (Hrs)').fill('2')
  // One admission however often it is pressed.
  await confirm.dblclick()
  await expect(row(page, name)).toContainText('DC-09')
  await expect(row(page, name)).toContainText('0h / 2h')
  await expect(confirm).toHaveCount(0)

  // The server turns the vitals down once: the typed values stay with the reason.
  let refusals = 0
  await page.route('**/clinical/notes', async (route) => {
    if (route.request().method() !== 'POST' || refusals > 0) return route.fallback()
    refusals += 1
    return route.fulfill({ status: 503, json: { error: 'Vitals store is busy' } })
  })
  await row(page, name).getByRole('button', { name: 'Vitals' }).click()
  await page.getByLabel('Temp (°F)').fill('99.4')
  await page.getByLabel('BP (mmHg)').fill('124/82')
  await page.getByLabel('Pulse (bpm)').fill('88')
  await page.getByLabel('Nurse Notes').fill('Drip started at 10:40')
  await page.getByRole('button', { name: 'Save Update' }).click()
  await expect(page.getByText('Vitals store is busy')).toBeVisible()
  await expect(page.getByLabel('BP (mmHg)')).toHaveValue('124/82')
  await expect(page.getByLabel('Nurse Notes')).toHaveValue('Drip started at 10:40')
  // The server's own check of what was typed.
  await page.getByLabel('BP (mmHg)').fill('82/124')
  await page.getByRole('button', { name: 'Save Update' }).click()
  await expect(page.getByText('BP must be systolic/diastolic in mmHg, e.g. 120/80')).toBeVisible()
  await page.getByLabel('BP (mmHg)').fill('124/82')
  await page.getByRole('button', { name: 'Save Update' }).click()
  await expect(page.getByRole('button', { name: 'Save Update' })).toHaveCount(0)
  const trend = await request.get(
    `${server.url}/dirirar/patients/${visit.patientId}/vitals/trend`,
    {
      headers: { Authorization: `Bearer ${token}` },
    },
  )
  expect(((await trend.json()) as { labels: string[] }).labels).toHaveLength(1)

  // Discharge: the bill starts from the bed charge when the prefill has no lines.
  await page.route('**/billing/invoices/prefill/*', (route) =>
    route.fulfill({ json: { items: [] } }),
  )
  let invoice: unknown = null
  await page.route('**/billing/invoices', (route) => {
    invoice = route.request().postDataJSON()
    return route.fulfill({ status: 422, json: { error: 'Invoicing is closed for the day' } })
  })
  await row(page, name).getByRole('button', { name: 'Discharge' }).click()
  await expect(page.getByLabel('Item Description 1')).toHaveValue('Daycare Bed Charges')
  await expect(page.getByRole('button', { name: 'Remove' })).toBeDisabled()
  await page.getByRole('button', { name: '+ Add Line Item' }).click()
  await page.getByLabel('Item Description 2').fill('IV set')
  await page.getByLabel('Qty 2').fill('2')
  await page.getByLabel('Unit Price 2').fill('75.5')
  await page.getByLabel('Discount').fill('20')
  await page.getByLabel('Tax').click() // leaves the discount field
  await expect(page.getByTestId('bill-subtotal')).toHaveText('Subtotal: ₹351.00')
  await expect(page.getByTestId('bill-total')).toHaveText('Total: ₹331.00')

  await page.getByRole('button', { name: 'Create Invoice & Discharge' }).click()
  await expect(
    page.getByRole('alert').filter({ hasText: 'Invoicing is closed for the day' }),
  ).toContainText(`${name} was discharged`)
  await expect(row(page, name)).toHaveCount(0)
  expect(invoice).toEqual({
    visitId: visit.visitId,
    items: [
      { description: 'Daycare Bed Charges', quantity: 1, unitPrice: 200 },
      { description: 'IV set', quantity: 2, unitPrice: 75.5 },
    ],
    discountAmount: 20,
    taxAmount: 0,
  })
  const after = await request.get(`${server.url}/opd/visits/${visit.visitId}`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  expect(((await after.json()) as { visit: { visit_status: string } }).visit.visit_status).toBe(
    'COMPLETED',
  )
})
