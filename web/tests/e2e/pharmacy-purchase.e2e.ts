import { expect, signIn, test } from './fixtures'
import { chooseDrug, localDate, openPharmacyScreen } from './pharmacy-helpers'

test.describe.configure({ timeout: 90_000 })

test('a purchase order received in two parts becomes stock, and stock can be added by hand', async ({
  page,
}) => {
  await signIn(page, 'pharmacy')
  await openPharmacyScreen(page, 'Purchase Orders')
  // The demo order that nothing has been received for yet, found by its state (its number
  // carries the year it was placed).
  const rows = page.getByTestId('po-table').locator('tbody tr')
  const pending = rows.filter({ hasText: 'PENDING' })
  await expect(pending).toHaveCount(1)
  const number = /PO\/\d{4}\/\d+/.exec(await pending.innerText())![0]
  const row = rows.filter({ hasText: number })
  const receive = row.getByRole('button', { name: `Receive ${number}` })
  await receive.click()
  const lines = page.getByTestId('receive-line')
  await expect(lines).toHaveCount(2)
  await lines
    .nth(0)
    .getByLabel(/Batch number/)
    .fill('AZ-E2E-1')
  await lines
    .nth(0)
    .getByLabel(/Expiry date/)
    .fill(localDate(400))
  await lines
    .nth(0)
    .getByLabel(/Quantity received/)
    .fill('50')
  await lines
    .nth(1)
    .getByLabel(/Quantity received/)
    .fill('0')
  await page.getByRole('button', { name: 'Receive Items' }).click()
  await expect(row).toContainText('PARTIAL')

  await receive.click()
  await expect(lines.nth(0)).toContainText('Ordered: 150 (Rec: 50)')
  await expect(lines.nth(0).getByLabel(/Quantity received/)).toHaveValue('100')
  await page.getByRole('button', { name: 'Receive Items' }).click()
  await expect(page.getByTestId('receive-error')).toHaveText(
    'Batch and Expiry are required for all received items.',
  )
  for (const [n, batch] of [
    [0, 'AZ-E2E-2'],
    [1, 'MX-E2E-1'],
  ] as const) {
    await lines
      .nth(n)
      .getByLabel(/Batch number/)
      .fill(batch)
    await lines
      .nth(n)
      .getByLabel(/Expiry date/)
      .fill(localDate(500))
  }
  await page.getByRole('button', { name: 'Receive Items' }).click()
  await expect(row).toContainText('RECEIVED')
  await expect(row.getByRole('button', { name: /Receive/ })).toHaveCount(0)

  await openPharmacyScreen(page, 'Inventory')
  await page.getByLabel('Filter inventory').fill('E2E')
  const table = page.getByTestId('inventory-table')
  await expect(table.locator('tbody tr')).toHaveCount(3)

  await page.getByRole('button', { name: '+ Add Stock' }).click()
  await page.getByRole('button', { name: 'Save Stock' }).isDisabled()
  await chooseDrug(page, 'Search catalog...', 'Telma')
  await page.getByLabel(/Batch Number/).fill('TL-E2E-9')
  await page.getByLabel(/Expiry Date/).fill(localDate(300))
  await page.getByLabel(/Quantity/).fill('40')
  await page.getByLabel(/Unit Price/).fill('0')
  await page.getByRole('button', { name: 'Save Stock' }).click()
  await expect(page.getByTestId('add-stock-error')).toHaveText('Please fill all required fields.')
  await page.getByLabel(/Unit Price/).fill('11.50')
  await page.getByRole('button', { name: 'Save Stock' }).click()
  await expect(page.getByRole('dialog')).toHaveCount(0)
  await expect(table.locator('tbody tr')).toHaveCount(4)
  await expect(table.locator('tbody tr').filter({ hasText: 'TL-E2E-9' })).toContainText('₹11.50')
})

test.describe("in the facility's time zone", () => {
  // The demo facility keeps Indian time and seeds a batch that expires on its today; a counter
  // in the hospital shares that calendar day, a test browser in UTC does not after 18:30.
  test.use({ timezoneId: 'Asia/Kolkata' })

  test('the alerts show the seeded expired, expiring and low batches', async ({ page }) => {
    await signIn(page, 'pharmacy')
    await openPharmacyScreen(page, 'Expiry Alerts')
    const expiring = page.getByTestId('expiring-panel')
    await expect(expiring.getByText('EXPIRED').first()).toBeVisible()
    await expect(expiring.getByText('EXPIRING').first()).toBeVisible()
    // The batch that expires today is already expired.
    await expect(expiring.locator('tr').filter({ hasText: 'CTZ-2301' })).toContainText('EXPIRED')
    const low = page.getByTestId('low-stock-panel')
    await expect(low.getByText(/\d+ items/)).toBeVisible()
    await expect(low.getByText(/\/ 10 min/).first()).toBeVisible()
  })
})
