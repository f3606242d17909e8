import { recordWindowPrint, windowPrints } from './billing-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 150_000 })
// The desks work in the facility's time zone: their today is the facility's calendar day.
test.use({ timezoneId: 'Asia/Kolkata' })

test('a walk-in patient is registered, two tests priced for a payer, paid and ordered; both reports show it and print', async ({
  page,
}) => {
  await recordWindowPrint(page)
  await signIn(page, 'lab')
  await page.getByRole('button', { name: 'ZodOza' }).click()
  await page.getByRole('menuitem', { name: 'Walk-in Billing' }).click()
  await expect(page.getByRole('heading', { name: 'Walk-in Lab Billing' })).toBeVisible()
  await expect(page.getByText('No tests available in catalog.')).toBeVisible()

  await page.getByRole('button', { name: '+ Register as new patient' }).click()
  await page.getByLabel('First Name').fill('सुनीता')
  await page.getByRole('button', { name: 'Register & Continue' }).click()
  await expect(page.getByRole('alert')).toHaveText('First name and last name are required.')
  await page.getByLabel('Last Name').fill('देशपांडे')
  // The server's refusal in words, at the field it names: never raw JSON.
  await page.getByLabel('Phone').fill('98765')
  await page.getByRole('button', { name: 'Register & Continue' }).click()
  await expect(page.getByText('Phone must be exactly 10 digits')).toBeVisible()
  await expect(page.getByLabel('Phone')).toHaveAttribute('aria-invalid', 'true')
  await expect(page.getByRole('alert')).not.toContainText('{')
  await page.getByLabel('Phone').fill('9876500011')
  await page.getByRole('combobox', { name: 'Gender' }).click()
  await page.getByRole('option', { name: 'Female' }).click()
  await page.getByRole('button', { name: 'Register & Continue' }).click()
  // Registration and the first patient lookup share a busy machine with the other browser tests.
  await expect(page.getByText('Selected Patient:')).toContainText('सुनीता देशपांडे', {
    timeout: 20_000,
  })

  await expect(page.getByText('Select tests to see estimate.')).toBeVisible()
  const rows = page.getByRole('row').filter({ has: page.getByRole('checkbox') })
  await rows.nth(1).getByRole('checkbox').check()
  await rows.nth(2).getByRole('checkbox').check()
  const total = page.getByTestId('walkin-total')
  await expect(total).toHaveText(/₹/)
  const general = await total.textContent()
  await page.getByRole('combobox', { name: 'Payer Type' }).click()
  await page.getByRole('option', { name: 'Insurance' }).click()
  await expect(total).not.toHaveText(general!)
  // The summary card redraws with the new estimate; a pick made as it does so is tried again.
  const method = page.getByRole('combobox', { name: 'Payment Method' })
  await expect(async () => {
    await method.click()
    await page.getByRole('option', { name: 'UPI' }).click({ timeout: 2_000 })
    await expect(method).toHaveText('UPI', { timeout: 1_000 })
  }).toPass()
  await page.getByRole('button', { name: 'Collect Payment & Order' }).click()
  await expect(page.getByText('Order placed and invoice generated successfully.')).toBeVisible()
  const invoice = (await page.getByTestId('walkin-invoice').textContent())!.replace('Invoice: ', '')
  expect(invoice).toMatch(/^LAB\/\d{4}-\d{2}\/\d{6}$/)
  await expect(page.getByText('Select tests to see estimate.')).toBeVisible()

  // The laboratory's takings for today and this payer.
  await page.getByRole('button', { name: 'ZodOza' }).click()
  await page.getByRole('menuitem', { name: 'Collection Report' }).click()
  // The walk-in tab stays open behind, with a payer drop-down of the same name.
  const report = page.getByRole('tabpanel', { name: 'Collection Report' })
  await report.getByRole('combobox', { name: 'Payer Type' }).click()
  await page.getByRole('option', { name: 'Insurance' }).click()
  await page.getByRole('button', { name: 'Generate Report' }).click()
  await expect(page.getByTestId('total-orders')).toHaveText('1')
  await expect(page.getByTestId('total-collected')).toHaveText(/^₹[\d,]+\.\d\d$/)
  await expect(page.getByRole('region', { name: 'By Payment Method' })).toContainText('UPI')

  // The day's receipts at the billing desk, printed with the day of the figures.
  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'reception')
  await page.getByRole('button', { name: 'Billing', exact: true }).click()
  await page.getByRole('menuitem', { name: 'Billing Dashboard' }).click()
  await page.getByRole('button', { name: 'Daily Collection Report' }).click()
  const opdRow = page.getByTestId('opd-row').filter({ hasText: invoice })
  await expect(opdRow).toContainText('LAB')
  await expect(opdRow).toContainText('सुनीता देशपांडे')
  await expect(page.getByText('No IPD collections for this date.')).toBeVisible()
  const day = await page.getByLabel('Report date').inputValue()
  await page.getByLabel('Report date').fill('2020-01-01')
  await page.getByRole('button', { name: 'Print' }).click()
  expect(await windowPrints(page)).toBe(1)
  // On paper: the report with its day, not the application frame around it.
  const sheet = page.locator('.vl-print-sheet')
  await page.emulateMedia({ media: 'print' })
  await expect(sheet.locator('.print-title')).toHaveText(`Daily Collection Report - ${day}`)
  await expect(sheet.getByTestId('opd-row').filter({ hasText: invoice })).toBeVisible()
  await expect(page.getByRole('button', { name: 'Billing', exact: true })).toBeHidden()
  await expect(page.getByRole('tablist')).toBeHidden()
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')))
  await expect(sheet).toHaveCount(0)
  // Printing done, print media shows the application as a screen print would again (no
  // report-only style left behind), still without the frame.
  await expect(page.locator('body')).not.toHaveClass(/vl-printing-sheet/)
  await expect(page.locator('#app')).toBeVisible()
  await expect(page.getByRole('button', { name: 'Billing', exact: true })).toBeHidden()
  await page.emulateMedia({ media: 'screen' })
  await page.getByRole('button', { name: 'Refresh' }).click()
  await expect(page.getByText('No OPD collections for this date.')).toBeVisible()
  await expect(page.locator('.print-title')).toHaveText('Daily Collection Report - 2020-01-01')
})

test('the desk selling walk-in tests works without the laboratory panels it may not read', async ({
  page,
}) => {
  await signIn(page, 'reception')
  await page.getByRole('button', { name: 'ZodOza' }).click()
  await page.getByRole('menuitem', { name: 'Walk-in Billing' }).click()
  await expect(page.getByRole('heading', { name: 'Walk-in Lab Billing' })).toBeVisible()
  await expect(page.getByTestId('workspace-left')).toHaveCount(0)
  await expect(page.getByTestId('workspace-right')).toHaveCount(0)
  await expect(page.getByText(/could not be loaded/)).toHaveCount(0)
  // The laboratory sees them.
  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'lab')
  await page.getByRole('button', { name: 'ZodOza' }).click()
  await page.getByRole('menuitem', { name: 'Walk-in Billing' }).click()
  await expect(page.getByRole('heading', { name: 'Laboratory Workload' })).toBeVisible()
})
