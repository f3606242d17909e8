import { sessionToken } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { apiCall, installPrintingHost, openBillingScreen, printsOf } from './billing-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

test('a visit from reception is billed, paid by UPI, printed and refunded, never counted as paid', async ({
  page,
  request,
  server,
}) => {
  await installPrintingHost(page, server.url)
  await signIn(page, 'reception')
  const token = await sessionToken(page)
  const last = uniqueLastName('Bill')
  const patient = await apiCall<{ data: { id: string } }>(
    request,
    server.url,
    token,
    'post',
    '/registration/patients',
    { first_name: 'Kavita', last_name: last, gender: 'Female' },
  )
  await apiCall(request, server.url, token, 'post', '/opd/visits', {
    patientId: patient.data.id,
    departmentId: 'dept-general-medicine',
    doctorId: 'user-doctor',
  })

  await openBillingScreen(page, 'OPD Billing')
  await expect(page.getByRole('heading', { name: 'Billing & Receipts' })).toBeVisible()
  await page.getByRole('button', { name: 'New Invoice' }).click()
  const dialog = page.getByRole('dialog', { name: 'Create New Invoice' })
  await dialog.getByRole('combobox', { name: 'Patient Visit' }).click()
  await page.getByRole('option', { name: new RegExp(`Kavita ${last}`) }).click()
  // The doctor's fee when the visit started.
  await expect(dialog.getByTestId('invoice-line')).toHaveCount(1)
  await expect(dialog.getByPlaceholder('Item Description')).toHaveValue('Consultation Fee')
  await expect(dialog.getByTestId('invoice-total')).toHaveText('₹500.00')
  await dialog.getByRole('button', { name: '+ Add Line Item' }).click()
  await dialog.getByPlaceholder('Item Description').nth(1).fill('Dressing')
  await dialog.getByRole('spinbutton').nth(3).fill('150')
  await dialog.getByRole('spinbutton').nth(3).blur()
  await expect(dialog.getByTestId('invoice-total')).toHaveText('₹650.00')
  await dialog.getByRole('button', { name: 'Create Invoice' }).click()
  await expect(dialog).toBeHidden()

  await page.getByPlaceholder('Search by Invoice #, MRN, Name...').fill(last)
  await page.getByPlaceholder('Search by Invoice #, MRN, Name...').press('Enter')
  const row = page.getByTestId('invoice-row').filter({ hasText: last })
  await expect(row).toHaveCount(1)
  await expect(row).toContainText('₹650.00')
  await expect(row).toContainText('PENDING')
  await row.getByRole('button', { name: 'UPI' }).click()
  await expect(row).toContainText('PAID')

  await row.getByRole('button', { name: 'Print' }).click()
  await expect.poll(async () => (await printsOf(page)).length).toBe(1)
  const [printed] = await printsOf(page)
  expect(printed?.op).toBe('print_receipt')
  const receipt = JSON.parse(printed!.args.receiptJson!) as Record<string, unknown>
  expect(receipt).toMatchObject({ status: 'PAID', payment_method: 'UPI', amount_paid: '650.00' })
  expect(receipt.last_name).toBe(last)

  await row.getByRole('button', { name: 'Refund' }).click()
  await expect(row).toContainText('Refund?')
  await row.getByRole('button', { name: 'Confirm' }).click()
  await expect(row).toContainText('REFUNDED')
  await expect(row.getByRole('button', { name: 'Refund' })).toHaveCount(0)

  // The Z-report lists the refund apart and leaves it out of what was paid.
  const summary = await apiCall<{ summary: { status: string; total_revenue: string }[] }>(
    request,
    server.url,
    token,
    'get',
    '/billing/invoices/summary',
  )
  const paidToday = summary.summary
    .filter((r) => r.status === 'PAID')
    .reduce((sum, r) => sum + Number(r.total_revenue), 0)
  await page.getByRole('button', { name: 'Z-Report' }).click()
  const z = page.getByRole('dialog', { name: 'Daily Z-Report Summary' })
  await expect(z.getByTestId('zreport-row').filter({ hasText: 'REFUNDED' })).toContainText(
    '₹650.00',
  )
  await expect(z.getByTestId('zreport-paid')).toHaveText(
    new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' }).format(paidToday),
  )
})
