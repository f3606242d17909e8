import { expect, signIn, test } from './fixtures'
import { openPharmacyScreen } from './pharmacy-helpers'

// The counter judges expiry by the facility's day (the demo facility keeps Indian time, and its
// seed holds Cetzine batch CTZ-2301 expiring on that day), whatever the workstation's calendar.
// The browser clock is set to 03:00Z of the facility's day: 08:30 in India, still the evening
// before in New York. A sale is made there by keyboard alone.
test.describe.configure({ timeout: 90_000 })

const FACILITY_OFFSET_MINUTES = 330

/** 03:00Z of the facility's calendar day, or now when that is still to come (never ahead). */
function facilityMorning(): Date {
  const now = Date.now()
  const day = new Date(now + FACILITY_OFFSET_MINUTES * 60_000).toISOString().slice(0, 10)
  return new Date(Math.min(now, Date.parse(`${day}T03:00:00Z`)))
}

for (const zone of ['America/New_York', 'Asia/Kolkata']) {
  test.describe(`a workstation in ${zone}`, () => {
    test.use({ timezoneId: zone })

    test('skips the batch expiring on the facility’s day and sells by keyboard', async ({
      page,
    }) => {
      await page.clock.install({ time: facilityMorning() })
      await signIn(page, 'pharmacy')

      await openPharmacyScreen(page, 'Inventory')
      await page.getByLabel('Filter inventory').fill('CTZ-2301')
      const seeded = page.getByTestId('inventory-table').locator('tbody tr')
      await expect(seeded).toHaveCount(1)
      await expect(seeded.locator('.expired')).toHaveCount(1)

      await openPharmacyScreen(page, 'Expiry Alerts')
      await expect(
        page.getByTestId('expiring-panel').locator('tr').filter({ hasText: 'CTZ-2301' }),
      ).toContainText('EXPIRED')

      await openPharmacyScreen(page, 'Dispensary')
      await page.getByRole('radiogroup', { name: 'Sale to' }).getByText('Walk-in').click()
      const name = page.getByLabel('Customer Name *')
      await name.focus()
      await page.keyboard.type('Counter Keyboard')
      await page.keyboard.press('Tab') // the prescribing doctor, not needed for Cetzine
      await page.keyboard.press('Tab')
      await expect(page.getByRole('combobox', { name: 'Search drug to add' })).toBeFocused()
      await page.keyboard.type('Cetzine')
      const list = page.getByTestId('drug-autocomplete-list')
      await expect(list.getByRole('option', { selected: true })).toContainText('Cetzine')
      await page.keyboard.press('Enter')
      await expect(list).toHaveCount(0)

      const line = page.getByTestId('cart-line')
      await expect(line).toHaveCount(1)
      await expect(line).not.toContainText('CTZ-2301')
      for (let i = 0; i < 10; i++) {
        if (
          await page
            .getByRole('button', { name: 'Complete Dispense' })
            .evaluate((b) => b === document.activeElement)
        )
          break
        await page.keyboard.press('Tab')
      }
      await expect(page.getByRole('button', { name: 'Complete Dispense' })).toBeFocused()
      await page.keyboard.press('Enter')
      await expect(page.getByTestId('dispense-success')).toContainText('Dispense successful!')
    })
  })
}

test('a registered patient is found and chosen for a sale by keyboard', async ({ page }) => {
  await signIn(page, 'pharmacy')
  await openPharmacyScreen(page, 'Dispensary')
  await page.getByRole('combobox', { name: 'Search by name or MRN...' }).focus()
  await page.keyboard.type('VK-')
  const list = page.getByTestId('patient-autocomplete-list')
  const first = list.getByRole('option', { selected: true })
  await expect(first).toBeVisible()
  await page.keyboard.press('ArrowDown')
  const second = list.getByRole('option', { selected: true })
  const mrn = /VK-\d+/.exec(await second.innerText())![0]
  await page.keyboard.press('Enter')
  await expect(list).toHaveCount(0)
  await expect(page.getByRole('button', { name: 'Change patient' })).toBeVisible()
  await expect(page.getByTestId('chosen-patient')).toContainText(mrn)
})
