import type { APIRequestContext, Page } from '@playwright/test'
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
  const visit = await startVisit(
    request,
    base,
    token,
    { first: 'Keya', last },
    'dept-general-medicine',
  )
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

/** Opens a drop-down with ArrowDown and moves to the option named `name`, then Enter. */
async function pick(page: Page, keys: ReturnType<typeof keyCounter>, name: string | RegExp) {
  await keys.press('ArrowDown')
  await expect(page.getByRole('option', { name }).first()).toBeVisible()
  const focusedText = () =>
    page.evaluate(() =>
      (document.querySelector('[role="option"][data-p-focused="true"]')?.textContent ?? '').trim(),
    )
  const wanted = async () => {
    const text = await focusedText()
    return typeof name === 'string' ? text.includes(name) : name.test(text)
  }
  // Down from the option shown, then up when the list ended without it.
  for (const key of ['ArrowDown', 'ArrowUp']) {
    let last = ''
    for (let i = 0; i < 60 && !(await wanted()); i++) {
      await keys.press(key)
      const now = await focusedText()
      if (now === last) break
      last = now
    }
  }
  expect(await focusedText()).toMatch(name)
  await keys.press('Enter')
  await expect(page.getByRole('option')).toHaveCount(0)
}

test('admit: a registered patient found, given a bed and a doctor, and the slip next', async ({
  page,
  request,
  server,
}, testInfo) => {
  await signIn(page, 'reception')
  const last = uniqueLastName('Keyward')
  await apiCall(request, server.url, await sessionToken(page), 'post', '/registration/patients', {
    first_name: 'Keshav',
    last_name: last,
    gender: 'Male',
  })
  const keys = keyCounter(page)

  await keys.menu('ZuruVAV', 'Admit Patient')
  await expect(page.getByRole('heading', { name: 'Admit Patient (IPD)' })).toBeVisible()
  await keys.tabTo('Search Patient')
  await keys.type(last)
  const result = page.getByRole('list', { name: 'Matching patients' }).getByRole('button')
  await expect(result).toHaveCount(1)
  await keys.press('Tab')
  await expect(result).toBeFocused()
  await keys.press('Enter')
  // The list is gone: the form's next field has the focus.
  await expect(page.getByRole('combobox', { name: 'Referral Source Type' })).toBeFocused()
  await keys.tabTo('Select Ward')
  await pick(page, keys, 'General Ward B')
  await keys.tabTo('Select Available Bed')
  await pick(page, keys, /^GB-\d+ \(STANDARD\)/)
  await keys.tabTo('Attending Doctor')
  await pick(page, keys, 'Dr. Rahul Mehta')
  await keys.press('ControlOrMeta+S')
  await expect(page.getByText(/Patient admitted successfully\. Admission #: IPD-/)).toBeVisible()
  await expect(page.getByRole('button', { name: 'Print Admission Slip' })).toBeFocused()
  reportKeys(testInfo, 'admit', keys.count)
})

test('call, note and prescribe: the next patient called to the desk', async ({
  page,
  request,
  server,
}, testInfo) => {
  await signIn(page, 'doctor')
  const last = uniqueLastName('Keydesk')
  await startVisit(
    request,
    server.url,
    await sessionToken(page),
    { first: 'Kiran', last },
    'dept-ent',
  )
  const keys = keyCounter(page)

  await keys.menu('RuzodoRuzo', 'OPD Queue')
  await keys.tabTo('Department')
  await pick(page, keys, /^ENT$/)
  await expect(page.getByRole('article').filter({ hasText: last })).toBeVisible()
  await keys.tabTo('Call Next Patient')
  await keys.press('Enter')
  // The called card offers the desk, focused.
  const opener = page.getByRole('button', { name: `Open on Desk: Kiran ${last}` })
  await expect(opener).toBeFocused()
  await keys.press('Enter')
  // The desk opens on the visit with the cursor in the note's first field.
  const complaint = page.getByTestId('soap-chiefComplaint').locator('.ql-editor')
  await expect(complaint).toBeFocused()
  await expect(page.locator('#vl-announcer')).toContainText(`Kiran ${last}`)
  await keys.type('Ear pain for two days')
  await keys.press('ControlOrMeta+S')
  await expect(page.getByText('Notes saved successfully')).toBeVisible()

  // The prescription tab, its formulary search, a drug chosen from the list.
  await keys.tabToElement(page.getByRole('tab', { name: 'SOAP Notes' }), 40, 'Shift+Tab')
  await keys.press('ArrowRight')
  await keys.press('Enter')
  await expect(page.getByRole('tab', { name: 'Prescription' })).toHaveAttribute(
    'aria-selected',
    'true',
  )
  await keys.tabTo('Search Formulary')
  await keys.type('Para')
  const results = page.getByRole('listbox', { name: 'Formulary results' }).getByRole('option')
  await expect(results.first()).toBeVisible()
  await keys.press('Tab')
  await expect(results.first()).toBeFocused()
  const drug = (await results.first().locator('strong').textContent())!.trim()
  await keys.press('Enter')
  await expect(page.getByRole('table', { name: 'Prescription lines' })).toContainText(drug)
  // Back in the search for the next drug.
  await expect(page.getByRole('textbox', { name: 'Search Formulary' })).toBeFocused()
  reportKeys(testInfo, 'call + note + prescribe', keys.count)
})
