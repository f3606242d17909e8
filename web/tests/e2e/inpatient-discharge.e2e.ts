import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import type { APIRequestContext, Page } from '@playwright/test'
import { sessionToken } from './clinic-helpers'
import { expect, expectAccessible, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

interface ActiveStay {
  id: string
  first_name: string
  last_name: string
  ward_name: string
  bed_number: string
  provisional_diagnosis: string
}

async function activeStay(
  request: APIRequestContext,
  url: string,
  token: string,
  diagnosis: string,
) {
  const res = await request.get(`${url}/zuruvav/admissions?status=ACTIVE`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  const stays = (await res.json()) as ActiveStay[]
  const stay = stays.find((s) => s.provisional_diagnosis === diagnosis)
  expect(stay).toBeTruthy()
  return stay!
}

async function choose(page: Page, label: string, option: string | RegExp) {
  await page.getByRole('combobox', { name: label }).click()
  await page.getByRole('option', { name: option }).first().click()
}

async function openDischarge(page: Page, stay: ActiveStay) {
  await page.goto('/ipd')
  await page.getByLabel('Search admitted patients by name, MRN or ward').fill(stay.last_name)
  await page.getByTestId('admitted-patient').filter({ hasText: stay.first_name }).first().click()
  await page.getByRole('button', { name: 'Initiate Discharge' }).click()
  await expect(page.getByRole('heading', { name: 'Discharge Workflow' })).toBeVisible()
}

test('a doctor discharges an admitted patient through the four steps', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  const token = await sessionToken(page)
  const stay = await activeStay(request, server.url, token, 'Dengue fever')
  const auth = { headers: { Authorization: `Bearer ${token}` } }
  await openDischarge(page, stay)

  // Step 1: the balance is settled once, through the account's finalisation.
  await expect(page.getByRole('heading', { name: 'Step 1: Billing Review' })).toBeVisible()
  await expect(page.getByTestId('net-payable')).toHaveText(/^₹\d+\.\d{2}$/)
  await choose(page, 'Settle via', 'UPI')
  await page.getByLabel('Reference No. (Optional)').fill('UPI-4471')
  const due = (await page.getByTestId('net-payable').textContent())!.trim()
  // Money is taken only once the amount and the method were confirmed.
  await page.getByRole('button', { name: 'Confirm Settlement' }).click()
  const ask = page.getByRole('alertdialog')
  await expect(ask).toContainText(`Collect ${due} by UPI (reference UPI-4471) and settle the bill?`)
  await expectAccessible(page, 'the settlement confirmation')
  await ask.getByRole('button', { name: 'Back' }).click()
  await expect(ask).toHaveCount(0)
  const before = await (await request.get(`${server.url}/zuruvav/billing/${stay.id}`, auth)).json()
  expect(before.invoice.status).not.toBe('SETTLED')
  await page.getByRole('button', { name: 'Confirm Settlement' }).click()
  await ask.getByRole('button', { name: `Collect ${due}` }).click()
  await expect(page.getByText('Bill settled successfully')).toBeVisible()
  const account = await (await request.get(`${server.url}/zuruvav/billing/${stay.id}`, auth)).json()
  expect(account.invoice.status).toBe('SETTLED')
  expect(account.invoice.due_balance).toBe('0.00')

  // Going back shows the settled bill and offers no second payment.
  await page.getByRole('button', { name: '← Back' }).click()
  await expect(page.getByRole('button', { name: 'Confirm Settlement' })).toHaveCount(0)
  await expect(page.getByTestId('settled-state')).toHaveText(
    `Bill settled (SETTLED): ${due} received. No dues pending.`,
  )
  await expect(page.getByTestId('settled-figures')).toContainText(/Balance Due\s*₹0\.00/)
  await expect(page.getByText('collected at the billing desk')).toHaveCount(0)
  await page.getByRole('button', { name: 'Proceed to Clinical Summary' }).click()

  // Step 2: a refused save keeps the step and what was typed.
  await expect(
    page.getByRole('heading', { name: 'Step 2: Clinical Discharge Summary' }),
  ).toBeVisible()
  await choose(page, 'Condition at Discharge', 'Improved')
  await page.getByLabel('Final Diagnosis').fill('डेंगू बुखार, ठीक हुआ')
  await page.getByLabel('Hospital Course').fill('Platelets recovered with fluids')
  for (const [name, dose] of [
    ['Paracetamol', '650 mg'],
    ['Wrong drug', '1 tab'],
  ] as const) {
    await page.getByLabel('Drug Name').fill(name)
    await page.getByLabel('Dose', { exact: true }).fill(dose)
    await page.getByLabel('Freq (e.g. 1-0-1)').fill('1-1-1')
    await page.getByLabel('Days').fill('3')
    await page.getByRole('button', { name: 'Add', exact: true }).click()
  }
  await page.getByRole('button', { name: 'Remove Wrong drug' }).click()
  await expect(page.getByRole('cell', { name: 'Wrong drug' })).toHaveCount(0)

  await page.route('**/zuruvav/discharge/*/summary', (route) =>
    route.request().method() === 'PUT'
      ? route.fulfill({ status: 500, json: { error: 'Summary store unavailable' } })
      : route.continue(),
  )
  await page.getByRole('button', { name: 'Save Summary & Proceed' }).click()
  await expect(page.getByText('Summary store unavailable')).toBeVisible()
  await expect(
    page.getByRole('heading', { name: 'Step 2: Clinical Discharge Summary' }),
  ).toBeVisible()
  await expect(page.getByLabel('Final Diagnosis')).toHaveValue('डेंगू बुखार, ठीक हुआ')
  await page.unrouteAll()
  await page.getByRole('button', { name: 'Save Summary & Proceed' }).click()

  // Step 3: the discharge frees the bed.
  await expect(
    page.getByRole('heading', { name: 'Step 3: Confirm Administrative Discharge' }),
  ).toBeVisible()
  await expect(page.getByText(`${stay.ward_name} - ${stay.bed_number}`)).toBeVisible()
  await page.getByRole('button', { name: 'Confirm Discharge & Free Bed' }).click()
  await expect(
    page.getByText('Patient successfully discharged. Bed is now AVAILABLE.'),
  ).toBeVisible()

  // Step 4: the finalised summary opens in the document view, its pages drawn.
  await page.getByRole('button', { name: 'Finalize Summary & Generate PDF' }).click()
  await expect(page.getByText('Summary PDF generated successfully.')).toBeVisible()
  await page.getByRole('button', { name: 'Print Discharge Summary' }).click()
  const view = page.getByRole('dialog', { name: 'Discharge summary' })
  await expect(view.getByRole('img', { name: /^Page 1 of \d+$/ })).toBeVisible()
  await page.keyboard.press('Escape')
  await expect(view).toHaveCount(0)

  const pdf = await request.get(`${server.url}/zuruvav/discharge/${stay.id}/summary/pdf`, auth)
  expect(pdf.headers()['content-type']).toBe('application/pdf')
  const file = join(server.dataDir, 'summary.pdf')
  writeFileSync(file, await pdf.body())
  const text = execFileSync('pdftotext', [file, '-']).toString()
  expect(text).toContain(`${stay.first_name} ${stay.last_name}`)
  expect(text).toContain('Paracetamol')
  expect(text).not.toContain('Wrong drug')

  await page.getByRole('button', { name: 'Return to Bed Map' }).click()
  await expect(
    page.locator(`[data-ward="${stay.ward_name}"] [data-bed="${stay.bed_number}"]`),
  ).toHaveAttribute('data-status', 'AVAILABLE')
})

test('an admission part-way through discharge opens at the confirmation step', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  const stay = await activeStay(
    request,
    server.url,
    await sessionToken(page),
    'Community-acquired pneumonia',
  )
  await openDischarge(page, stay)
  await expect(
    page.getByRole('heading', { name: 'Step 3: Confirm Administrative Discharge' }),
  ).toBeVisible()
  await page.getByRole('button', { name: '← Back' }).click()
  await expect(page.getByLabel('Final Diagnosis')).toHaveValue(
    'Community-acquired pneumonia, right lower lobe',
  )
  await expect(
    page.getByRole('cell', { name: 'Amoxicillin-Clavulanate', exact: true }),
  ).toBeVisible()
})
