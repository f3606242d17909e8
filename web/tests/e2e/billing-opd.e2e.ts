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
  // A payment is booked only once confirmed: Escape leaves it unpaid, Enter confirms.
  await row.getByRole('button', { name: 'Cash' }).click()
  const ask = page.getByRole('dialog', { name: 'Confirm Payment' })
  await expect(ask).toContainText('₹650.00')
  await expect(ask).toContainText('Cash')
  await page.keyboard.press('Escape')
  await expect(ask).toBeHidden()
  await expect(row).toContainText('PENDING')
  await row.getByRole('button', { name: 'UPI' }).click()
  await expect(ask).toContainText('UPI')
  await expect(ask.getByRole('button', { name: 'Confirm UPI Payment' })).toBeFocused()
  await page.keyboard.press('Enter')
  await expect(ask).toBeHidden()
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

  // A receipt printed after the refund says it was refunded and what went back.
  await row.getByRole('button', { name: 'Print' }).click()
  await expect.poll(async () => (await printsOf(page)).length).toBe(2)
  const again = JSON.parse((await printsOf(page))[1]!.args.receiptJson!) as Record<string, unknown>
  expect(again).toMatchObject({ status: 'REFUNDED', amount_refunded: '650.00' })
  await expect(page.getByTestId('receipt-refund').filter({ hasText: '₹650.00' })).toContainText(
    'REFUNDED: ₹650.00 paid back',
  )

  // The visit is billed: a second invoice is offered without its fee, and only on request.
  await page.getByRole('button', { name: 'New Invoice' }).click()
  await dialog.getByRole('combobox', { name: 'Patient Visit' }).click()
  await page.getByRole('option', { name: new RegExp(`Kavita ${last}`) }).click()
  // Refunded, the first invoice no longer stands: the fee is the visit's to bill again.
  await expect(dialog.getByPlaceholder('Item Description')).toHaveValue('Consultation Fee')
  await expect(dialog.getByTestId('already-billed')).toHaveCount(0)
  await dialog.getByRole('button', { name: 'Create Invoice' }).click()
  await expect(dialog).toBeHidden()
  await page.getByRole('button', { name: 'New Invoice' }).click()
  await dialog.getByRole('combobox', { name: 'Patient Visit' }).click()
  await page.getByRole('option', { name: new RegExp(`Kavita ${last}`) }).click()
  await expect(dialog.getByTestId('already-billed')).toContainText('PENDING')
  await expect(dialog.getByPlaceholder('Item Description')).toHaveValue('')
  await expect(dialog.getByRole('button', { name: 'Create Invoice' })).toBeDisabled()
  await dialog.getByLabel('Raise a second invoice for this visit').check()
  // A slip of the keyboard is stopped with the ceiling named, and nothing is sent.
  await dialog.getByPlaceholder('Item Description').fill('Review')
  await dialog.getByRole('spinbutton').nth(1).fill('99999999')
  await dialog.getByRole('spinbutton').nth(1).blur()
  await dialog.getByRole('button', { name: 'Create Invoice' }).click()
  await expect(dialog.getByRole('alert')).toContainText('₹25,00,000.00')
  await dialog.getByRole('button', { name: 'Cancel' }).click()

  // The Z-report lists the refund apart and leaves it out of what was paid.
  const summary = await apiCall<{ summary: { status: string; total_revenue: string }[] }>(
    request,
    server.url,
    token,
    'get',
    '/billing/invoices/summary',
  )
  const sum = (status: string) =>
    summary.summary
      .filter((r) => r.status === status)
      .reduce((total, r) => total + Number(r.total_revenue), 0)
  const inr = new Intl.NumberFormat('en-IN', { style: 'currency', currency: 'INR' })
  // This test's payment and its refund are both the day's.
  expect(sum('PAID')).toBeGreaterThanOrEqual(650)
  expect(sum('REFUNDED')).toBeLessThanOrEqual(-650)
  await page.getByRole('button', { name: 'Z-Report' }).click()
  const z = page.getByRole('dialog', { name: 'Daily Z-Report Summary' })
  await expect(z.getByTestId('zreport-row').filter({ hasText: 'REFUNDED' }).first()).toBeVisible()
  await expect(z.getByTestId('zreport-paid')).toHaveText(inr.format(sum('PAID')))
  await expect(z.getByTestId('zreport-refunded')).toHaveText(inr.format(sum('REFUNDED')))
  await expect(z.getByTestId('zreport-net')).toHaveText(inr.format(sum('PAID') + sum('REFUNDED')))
})
