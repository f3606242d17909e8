import type { APIRequestContext, Page } from '@playwright/test'
import { openBillingScreen } from './billing-helpers'
import { sessionToken } from './clinic-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 150_000 })

/**
 * A running account of the demo, opened from the accounts list: the first open one, found by its
 * state (admission numbers carry the year), or the one of the admission number given.
 */
async function openAccount(page: Page, admission?: string): Promise<string> {
  await openBillingScreen(page, 'IPD Billing')
  const rows = page.getByTestId('account-row')
  const row = admission
    ? rows.filter({ hasText: admission })
    : rows.filter({ hasText: 'OPEN' }).first()
  await expect(row).toHaveCount(1)
  const number = /IPD-\d{4}-\d+/.exec(await row.innerText())![0]
  await row.getByRole('button', { name: 'View Account' }).click()
  await expect(page.getByRole('heading', { name: 'Account Ledger' })).toBeVisible()
  return number
}

async function choose(
  page: Page,
  dialog: ReturnType<Page['getByRole']>,
  label: string,
  option: string,
) {
  await dialog.getByRole('combobox', { name: label }).click()
  await page.getByRole('option', { name: option }).click()
}

test('an admission account is charged, reversed once, finalised and paid; only an administrator is offered a refund, never beyond what was received', async ({
  page,
}) => {
  await signIn(page, 'admin')
  const admission = await openAccount(page)
  const summary = page.getByRole('region', { name: 'Account Summary' })
  await expect(summary.getByTestId('account-status')).toHaveText('OPEN')
  // Rent has accrued for every facility day of the stay begun so far.
  await expect(page.getByTestId('charge-row').filter({ hasText: 'Bed rent' }).first()).toBeVisible()

  // A manual charge.
  await summary.getByRole('button', { name: 'Add Manual Charge' }).click()
  let dialog = page.getByRole('dialog', { name: 'Add Manual Charge' })
  await choose(page, dialog, 'Item', 'Wound dressing')
  await dialog.getByRole('button', { name: 'Add Charge' }).click()
  await expect(dialog).toBeHidden()
  const dressing = page.getByTestId('charge-row').filter({ hasText: 'Wound dressing' })
  await expect(dressing).toContainText('₹300.00')

  // A refused charge keeps the dialog open with the server's reason.
  await page.route('**/zuruvav/billing/*/charges', (route) =>
    route.fulfill({
      status: 409,
      contentType: 'application/json',
      body: '{"error":"The account is FINAL and takes no new charges"}',
    }),
  )
  await summary.getByRole('button', { name: 'Add Manual Charge' }).click()
  dialog = page.getByRole('dialog', { name: 'Add Manual Charge' })
  await choose(page, dialog, 'Item', 'Urinary catheterisation')
  await dialog.getByRole('button', { name: 'Add Charge' }).click()
  await expect(dialog.getByRole('alert')).toHaveText(
    'The account is FINAL and takes no new charges',
  )
  await expect(dialog).toBeVisible()
  await dialog.getByRole('button', { name: 'Cancel' }).click()
  await page.unroute('**/zuruvav/billing/*/charges')

  // An advance.
  await summary.getByRole('button', { name: 'Record Advance Payment' }).click()
  dialog = page.getByRole('dialog', { name: 'Record Advance Payment' })
  await dialog.getByRole('spinbutton', { name: 'Amount' }).fill('1000')
  await dialog.getByRole('button', { name: 'Record Advance' }).click()
  await expect(dialog).toBeHidden()
  await expect(page.getByTestId('advance-row')).toContainText('₹1000.00')

  // Reversal once: the reversed line offers no second one, the REVERSAL line none at all.
  await dressing.getByRole('button', { name: 'Reverse Charge' }).click()
  const reversal = page.getByTestId('charge-row').filter({ hasText: 'Reversal: Wound dressing' })
  await expect(reversal).toContainText('₹-300.00')
  await expect(reversal.getByRole('button')).toHaveCount(0)
  await expect(dressing.first().getByRole('button', { name: 'Reverse Charge' })).toHaveCount(0)

  // Finalisation, then a due payment of part of the balance.
  await summary.getByRole('button', { name: 'Finalize Invoice' }).click()
  dialog = page.getByRole('dialog', { name: 'Finalize Invoice' })
  await dialog.getByRole('button', { name: 'Generate Final Bill' }).click()
  await expect(dialog).toBeHidden()
  await expect(summary.getByTestId('account-status')).toHaveText('FINAL')
  const net = Number((await summary.getByTestId('net-payable').textContent())!.replace('₹', ''))
  expect(net).toBeGreaterThan(1)
  await summary.getByRole('button', { name: 'Record Due Payment' }).click()
  dialog = page.getByRole('dialog', { name: 'Record Due Payment' })
  await dialog.getByRole('spinbutton', { name: 'Amount' }).fill(String(net + 1))
  await dialog.getByRole('button', { name: 'Record Payment' }).click()
  await expect(dialog.getByRole('alert')).toContainText('above the due balance')
  await dialog.getByRole('spinbutton', { name: 'Amount' }).fill('')
  await dialog.getByRole('spinbutton', { name: 'Amount' }).fill('1')
  await dialog.getByRole('button', { name: 'Record Payment' }).click()
  await expect(dialog).toBeHidden()
  await expect(summary.getByTestId('account-status')).toHaveText('PARTIAL_PAID')
  await expect(summary.getByTestId('due-balance')).toHaveText(`₹${(net - 1).toFixed(2)}`)

  // A refund voucher needs a reason, and gives back only money received beyond the bill: while
  // a balance is still due, nothing is refundable.
  await summary.getByRole('button', { name: 'Issue Refund Voucher' }).click()
  dialog = page.getByRole('dialog', { name: 'Issue Refund Voucher' })
  await dialog.getByRole('spinbutton', { name: 'Amount' }).fill('200')
  await expect(dialog.getByRole('button', { name: 'Issue Refund' })).toBeDisabled()
  await dialog.getByPlaceholder('State reason...').fill('Dressing not given')
  await dialog.getByRole('button', { name: 'Issue Refund' }).click()
  await expect(dialog.getByRole('alert')).toContainText('Nothing is refundable')
  await dialog.getByRole('button', { name: 'Cancel' }).click()
  await expect(page.getByTestId('refund-row')).toHaveCount(0)
  await expect(summary.getByTestId('due-balance')).toHaveText(`₹${(net - 1).toFixed(2)}`)

  // A nurse sees the same account and is offered no refund.
  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'nurse')
  await openAccount(page, admission)
  await expect(summary.getByTestId('account-status')).toHaveText('PARTIAL_PAID')
  await expect(summary.getByRole('button', { name: 'Record Due Payment' })).toBeVisible()
  await expect(summary.getByRole('button', { name: 'Issue Refund Voucher' })).toHaveCount(0)
})

/** The admission number of an open demo stay that has been charged rent for more than one day. */
async function stayOfSeveralDays(
  page: Page,
  request: APIRequestContext,
  url: string,
): Promise<string> {
  const headers = { Authorization: `Bearer ${await sessionToken(page)}` }
  const list = (await (await request.get(`${url}/zuruvav/billing`, { headers })).json()) as {
    invoices: { admission_id: string; status: string; admission?: { admission_number?: string } }[]
  }
  for (const account of list.invoices.filter((a) => a.status === 'OPEN')) {
    const ledger = (await (
      await request.get(`${url}/zuruvav/billing/${account.admission_id}`, { headers })
    ).json()) as { charges: { description: string }[] }
    if (ledger.charges.filter((c) => c.description.startsWith('Bed rent')).length > 1) {
      return account.admission!.admission_number!
    }
  }
  throw new Error('no open demo stay has more than one day of rent')
}

// Rent lines belong to facility days: every workstation shows and filters them on that day.
for (const timezoneId of ['Asia/Kolkata', 'America/New_York']) {
  test.describe(`a workstation in ${timezoneId}`, () => {
    test.use({ timezoneId })

    test('shows each bed-rent line on the day it charges and finds it by that day', async ({
      page,
      request,
      server,
    }) => {
      await signIn(page, 'admin')
      await openAccount(page, await stayOfSeveralDays(page, request, server.url))
      const rent = page.getByTestId('charge-row').filter({ hasText: 'Bed rent' })
      await expect(rent.first()).toBeVisible()
      const count = await rent.count()
      expect(count).toBeGreaterThan(1)
      const days: string[] = []
      for (let i = 0; i < count; i++) {
        const line = rent.nth(i)
        const charged = /Bed rent (\d{4}-\d{2}-\d{2})/.exec((await line.textContent())!)![1]!
        await expect(line.getByRole('cell').first()).toHaveText(charged)
        days.push(charged)
      }
      // The ledger's date filter keeps the day's rent line.
      await page.getByLabel('Filter date').fill(days[0]!)
      await expect(rent).toHaveCount(1)
      await expect(rent.first()).toContainText(`Bed rent ${days[0]}`)
    })
  })
}

test('the DRAFT account of an unconfirmed admission deletes a line; a cancelled one offers nothing', async ({
  page,
}) => {
  await signIn(page, 'admin')
  await openBillingScreen(page, 'IPD Billing')
  const draft = page.getByTestId('account-row').filter({ hasText: 'DRAFT' })
  await expect(draft).toHaveCount(1)
  await draft.getByRole('button', { name: 'View Account' }).click()
  const summary = page.getByRole('region', { name: 'Account Summary' })
  await expect(summary.getByTestId('account-status')).toHaveText('DRAFT')
  const line = page.getByTestId('charge-row').filter({ hasText: 'Admission registration' })
  await expect(line).toHaveCount(1)
  await expect(line.getByRole('button', { name: 'Reverse Charge' })).toHaveCount(0)
  await line.getByRole('button', { name: 'Delete Admission registration' }).click()
  await expect(line).toHaveCount(0)

  await page.goto('/billing')
  await openBillingScreen(page, 'IPD Billing')
  const cancelled = page.getByTestId('account-row').filter({ hasText: 'CANCELLED' })
  await expect(cancelled).toHaveCount(1)
  await cancelled.getByRole('button', { name: 'View Account' }).click()
  await expect(summary.getByTestId('account-status')).toHaveText('CANCELLED')
  await expect(
    page.getByTestId('charge-row').filter({ hasText: 'Admission registration' }),
  ).toHaveCount(1)
  await expect(summary.getByRole('button')).toHaveCount(0)
  await expect(page.getByTestId('charge-row').getByRole('button')).toHaveCount(0)
})
