import { apiCall, recordWindowPrint, windowPrints } from './billing-helpers'
import { sessionToken } from './clinic-helpers'
import { expect, expectAccessible, signIn, test } from './fixtures'

// A day of a busy hospital's billing desk: the report draws the receipts in sight, reaches the
// last one by scrolling, and prints every one of them.
test.use({ serverArgs: ['--seed-payments', '1500'] })
test.describe.configure({ timeout: 120_000 })

interface Receipt {
  receipt_number: string
}

test('the daily collection report of fifteen hundred payments draws the receipts in sight and prints them all', async ({
  page,
  request,
  server,
}) => {
  await recordWindowPrint(page)
  await signIn(page, 'reception')
  const token = await sessionToken(page)
  const day = await apiCall<{ opd: Receipt[] }>(
    request,
    server.url,
    token,
    'get',
    '/zuruvav/billing/reports/daily-collection?date=',
  )
  const receipts = day.opd.map((r) => r.receipt_number)
  expect(receipts.length).toBeGreaterThanOrEqual(1500)

  await page.getByRole('button', { name: 'Billing', exact: true }).click()
  await page.getByRole('menuitem', { name: 'Billing Dashboard' }).click()
  await page.getByRole('button', { name: 'Daily Collection Report' }).click()
  const section = page.getByRole('region', { name: 'OPD Collections table' })
  const rows = section.getByTestId('opd-row')
  await expect(rows.first()).toContainText(receipts[0]!)
  await expect(section.getByRole('table')).toHaveAttribute(
    'aria-rowcount',
    String(receipts.length + 1),
  )
  await expect(rows.first()).toHaveAttribute('aria-rowindex', '2')
  const drawn = await rows.count()
  expect(drawn).toBeLessThan(200)
  await expectAccessible(page, 'a long daily collection report')

  // Scrolled to its end, the report shows the day's last receipt in its place.
  await page.getByTestId('daily-report').evaluate((el) => el.scrollTo(0, el.scrollHeight))
  const last = rows.filter({ hasText: receipts[receipts.length - 1]! })
  await expect(last).toBeInViewport()
  await expect(last).toHaveAttribute('aria-rowindex', String(receipts.length + 1))
  expect(await rows.count()).toBeLessThan(200)

  // On paper: every receipt of the day, not only those drawn on screen.
  await page.getByRole('button', { name: 'Print' }).click()
  expect(await windowPrints(page)).toBe(1)
  const printed = page.locator('.vl-print-sheet').getByTestId('opd-row')
  await expect(printed).toHaveCount(receipts.length)
  await expect(printed.last()).toContainText(receipts[receipts.length - 1]!)
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')))
  await expect(page.locator('.vl-print-sheet')).toHaveCount(0)
  expect(await rows.count()).toBeLessThan(200)
})
