import type { APIRequestContext } from '@playwright/test'
import { apiCall } from './billing-helpers'
import { sessionToken, startVisit } from './clinic-helpers'
import { expect, signIn, test } from './fixtures'
import { keyCounter, reportKeys } from './keyboard-helpers'
import { uniqueLastName } from './reception-helpers'

// The daily tasks of the billing desk, the laboratory, the pharmacy, the ward and the doctor's
// desk, by keyboard alone from the module's menu: after each action the focus is where the user
// goes next. Every key after sign-in is counted and printed (no limit is asserted).
test.describe.configure({ timeout: 120_000 })

async function labOrder(request: APIRequestContext, base: string, token: string, last: string) {
  const visit = await startVisit(request, base, token, { first: 'Keya', last }, 'dept-ent')
  const catalog = (
    await apiCall<{ data: { id: string; test_code: string }[] }>(
      request,
      base,
      token,
      'get',
      '/zodoza/catalog',
    )
  ).data
  const code = (c: string) => catalog.find((t) => t.test_code === c)!.id
  await apiCall(request, base, token, 'post', '/zodoza/orders', {
    patientId: visit.patientId,
    visitId: visit.visitId,
    testIds: [code('SGPT'), code('HBSAG')],
  })
}

test('bill and pay: a visit invoiced, paid in cash and its receipt next', async ({
  page,
  request,
  server,
}, testInfo) => {
  await signIn(page, 'reception')
  const last = uniqueLastName('Keybill')
  const token = await sessionToken(page)
  const patient = await apiCall<{ data: { id: string } }>(
    request,
    server.url,
    token,
    'post',
    '/registration/patients',
    { first_name: 'Keerthi', last_name: last, gender: 'Female' },
  )
  await apiCall(request, server.url, token, 'post', '/opd/visits', {
    patientId: patient.data.id,
    departmentId: 'dept-general-medicine',
    doctorId: 'user-doctor',
  })
  const keys = keyCounter(page)

  await keys.menu('Billing', 'OPD Billing')
  await expect(page.getByRole('heading', { name: 'Billing & Receipts' })).toBeVisible()
  await keys.tabTo('New Invoice', 40, 'Shift+Tab')
  await keys.press('Enter')
  const dialog = page.getByRole('dialog', { name: 'Create New Invoice' })
  await expect(dialog).toBeVisible()
  await keys.tabTo('Patient Visit')
  await keys.press('ArrowDown')
  const option = page.getByRole('option', { name: new RegExp(`Keerthi ${last}`) })
  await expect(option).toBeVisible()
  for (let i = 0; i < 60 && (await option.getAttribute('data-p-focused')) !== 'true'; i++) {
    await keys.press('ArrowDown')
  }
  await keys.press('Enter')
  await expect(dialog.getByPlaceholder('Item Description')).toHaveValue('Consultation Fee')
  await keys.press('ControlOrMeta+S')
  await expect(dialog).toBeHidden()

  // The new invoice's payment takes the focus, and its creation is announced.
  const row = page.getByTestId('invoice-row').filter({ hasText: last })
  await expect(row.getByRole('button', { name: 'Cash' })).toBeFocused()
  await expect(page.locator('#vl-announcer')).toContainText('created')
  await keys.press('Enter')
  const ask = page.getByRole('dialog', { name: 'Confirm Payment' })
  await expect(ask).toContainText('Cash')
  await keys.press('Enter')
  await expect(ask).toBeHidden()
  await expect(row).toContainText('PAID')
  // Paid: the row's receipt is next.
  await expect(row.getByRole('button', { name: 'Print' })).toBeFocused()
  await expect(page.locator('#vl-announcer')).toContainText('paid')
  reportKeys(testInfo, 'bill + pay', keys.count)
})

test('accession, results and sign-off of an ordered test', async ({
  page,
  request,
  server,
}, testInfo) => {
  await signIn(page, 'doctor')
  const last = uniqueLastName('Keylab')
  await labOrder(request, server.url, await sessionToken(page), last)
  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'lab')
  const keys = keyCounter(page)

  await keys.menu('ZodOza', 'Sample Accession')
  const card = page.getByTestId('pending-order').filter({ hasText: last })
  await expect(card).toBeVisible()
  await keys.tabToElement(card.getByRole('button', { name: 'Accession Serum' }), 200)
  await keys.press('Enter')
  // The new sample's label is next, and the accession is announced.
  const kept = page.getByTestId('accessioned-label').filter({ hasText: last })
  await expect(kept.getByRole('button', { name: /^Print barcode/ })).toBeFocused()
  await expect(page.locator('#vl-announcer')).toContainText('accessioned')
  const barcode = (await kept.locator('strong').textContent())!.trim()

  await keys.menu('ZodOza', 'Worklist')
  const sample = page.getByTestId('sample-card').filter({ hasText: barcode })
  const row = (name: string) => sample.getByTestId('result-row').filter({ hasText: name })
  await keys.tabToElement(row('SGPT').getByLabel('SGPT (ALT) numeric result'), 300)
  await keys.type('112')
  await keys.press('Enter')
  await expect(row('SGPT')).toContainText('Saved — Abnormal flag: H')
  // The next result's field takes the focus.
  await expect(row('HBsAg').getByLabel('HBsAg numeric result')).toBeFocused()
  await keys.press('Tab')
  await keys.type('Reactive')
  await keys.press('Enter')
  await expect(row('HBsAg')).toContainText('Saved — Abnormal flag: A')

  await keys.menu('ZodOza', 'Report Signoff')
  const signoff = page.getByTestId('signoff-card').filter({ hasText: barcode })
  await keys.tabToElement(signoff.getByRole('button', { name: 'Finalize & Sign Off' }), 300)
  await keys.press('Enter')
  await expect(page.getByText('Report finalized and signed off.')).toBeVisible()
  // The card leaves the list; its report takes the focus.
  const signed = page.getByTestId('signed-report').filter({ hasText: barcode })
  await expect(signed.getByRole('button', { name: 'Open Report' })).toBeFocused()
  reportKeys(testInfo, 'accession + results + sign-off', keys.count)
})

test('dispense: a walk-in sale, and the next sale starts at its customer', async ({
  page,
}, testInfo) => {
  await signIn(page, 'pharmacy')
  const keys = keyCounter(page)

  await keys.menu('ZirIrave', 'Dispensary')
  const registered = page.getByRole('radio').first()
  await keys.tabToElement(registered)
  await keys.press('ArrowDown') // the next choice of the group: Walk-in
  await expect(page.getByLabel('Customer Name *')).toBeVisible()
  await keys.tabTo('Customer Name')
  await keys.type('Keyboard Walkin')
  await keys.tabTo('Search drug to add')
  await keys.type('Cetzine')
  const list = page.getByTestId('drug-autocomplete-list')
  await expect(list.getByRole('option', { selected: true })).toContainText('Cetzine')
  await keys.press('Enter')
  await expect(page.getByTestId('cart-line')).toHaveCount(1)
  await keys.tabTo('Complete Dispense')
  await keys.press('Enter')
  await expect(page.getByTestId('dispense-success')).toContainText('Dispense successful!')
  await expect(page.getByLabel('Customer Name *')).toBeFocused()
  reportKeys(testInfo, 'dispense', keys.count)
})
