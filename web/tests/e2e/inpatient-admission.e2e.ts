import type { APIRequestContext, Browser, Page } from '@playwright/test'
import { sessionToken } from './clinic-helpers'
import { fillCore, openRegistration, register, uniqueLastName } from './reception-helpers'
import { DEMO_FACILITY, DEMO_PASSWORD, expect, followTestClock, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

/** A second signed-in window showing the in-patient home, to watch the live bed map. */
async function watcher(browser: Browser, baseURL: string, role: 'nurse' | 'admin'): Promise<Page> {
  const context = await browser.newContext({
    baseURL,
    timezoneId: process.env.VELKOR_TEST_TIMEZONE || undefined,
  })
  await followTestClock(context)
  const page = await context.newPage()
  await page.goto('/login')
  await page.getByLabel('Email').fill(`${role}@velkor.demo`)
  await page.getByLabel('Password').fill(DEMO_PASSWORD)
  await page.getByLabel('Facility ID').fill(DEMO_FACILITY)
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL('**/reception')
  await page.goto('/ipd')
  await expect(page.getByRole('heading', { name: 'ZuruVAV Console' })).toBeVisible()
  return page
}

const bedTile = (page: Page, ward: string, bed: string) =>
  page.locator(`[data-ward="${ward}"] [data-bed="${bed}"]`)

async function choose(page: Page, label: string, option: string | RegExp) {
  await page.getByRole('combobox', { name: label }).click()
  await page.getByRole('option', { name: option }).first().click()
}

test('reception admits a new patient; the bed map follows live and a second admission is refused', async ({
  page,
  browser,
  server,
}) => {
  const home = await watcher(browser, server.url, 'nurse')
  await expect(bedTile(home, 'General Ward B', 'GB-3')).toHaveAttribute('data-status', 'AVAILABLE')

  await signIn(page, 'reception')
  await openRegistration(page)
  const last = uniqueLastName('Ward')
  await fillCore(page, { first: 'सुनीता', last })
  await register(page)
  // A list that fails to load is said on the form, and Retry fetches it again.
  await page.route('**/api/v1/wards?*', (route) => route.abort(), { times: 1 })
  await page.getByRole('button', { name: 'Admit to IPD' }).click()
  await expect(page.getByRole('heading', { name: 'Admit Patient (IPD)' })).toBeVisible()
  await expect(page.getByText(`सुनीता ${last}`)).toBeVisible()
  const failure = page.getByRole('alert').filter({ hasText: 'Failed to load wards' })
  await expect(failure).toBeVisible()
  await failure.getByRole('button', { name: 'Retry' }).click()
  await expect(failure).toBeHidden()

  // Without a bed nothing is sent.
  await page.getByRole('button', { name: 'Confirm Admission' }).click()
  await expect(page.getByText('Patient, Ward, and Bed are required fields.')).toBeVisible()

  await choose(page, 'Select Ward', 'General Ward B')
  await choose(page, 'Select Available Bed', /^GB-3 \(STANDARD\) - ₹800\.00\/day$/)
  await choose(page, 'Attending Doctor', 'Dr. Rahul Mehta')
  await choose(page, 'Referral Source Type', 'Walk-In')
  await page.getByLabel('Referral Details / Notes').fill('Came with family')
  await page.getByLabel('Chief Complaint').fill('Fever for three days')
  // The server out of reach: the form stays as typed and says so.
  await page.route('**/zuruvav/admissions', (route) => route.abort(), { times: 1 })
  await page.getByRole('button', { name: 'Confirm Admission' }).click()
  await expect(page.getByText('Network error during admission.')).toBeVisible()
  await expect(page.getByLabel('Chief Complaint')).toHaveValue('Fever for three days')
  await page.getByRole('button', { name: 'Confirm Admission' }).click()
  await expect(
    page.getByText(/Patient admitted successfully\. Admission #: IPD-\d{4}-\d{4}/),
  ).toBeVisible()

  // The other window learns of it from the stream, without a reload.
  await expect(bedTile(home, 'General Ward B', 'GB-3')).toHaveAttribute('data-status', 'OCCUPIED')
  await expect(home.getByTestId('admitted-patient').filter({ hasText: last })).toHaveCount(1)

  // The slip comes from the server with the session's token and opens in a script-free window.
  const [slip] = await Promise.all([
    page.context().waitForEvent('page'),
    page.getByRole('button', { name: 'Print Admission Slip' }).click(),
  ])
  await slip.waitForLoadState()
  await expect(slip.locator('body')).toContainText(`सुनीता ${last}`)
  await expect(slip.locator('body')).toContainText('GB-3')
  expect(await slip.content()).toContain("default-src 'none'")
  await slip.close()

  // The nurse tries to admit the same patient again: the server refuses, the form stays.
  await home.getByRole('button', { name: 'Admit Patient' }).click()
  await home.getByLabel('Search Patient (Name, Phone or MRN)').fill(last)
  await home.getByRole('button', { name: new RegExp(last) }).click()
  await choose(home, 'Select Ward', 'General Ward B')
  await choose(home, 'Select Available Bed', /^GB-4 /)
  await choose(home, 'Attending Doctor', 'Dr. Rahul Mehta')
  await home.getByRole('button', { name: 'Confirm Admission' }).click()
  await expect(home.getByRole('alert')).toContainText('This patient is already admitted')
  await expect(home.getByRole('combobox', { name: 'Select Available Bed' })).toContainText('GB-4')
  await home.context().close()
})

/** Registers and admits a patient through the server, as another desk would. */
async function admitThroughServer(
  request: APIRequestContext,
  base: string,
  token: string,
  last: string,
  bedNumber: string,
) {
  const headers = { Authorization: `Bearer ${token}` }
  const registered = await request.post(`${base}/registration/patients`, {
    headers,
    data: { first_name: 'Kiran', last_name: last, gender: 'Male' },
  })
  const patient = ((await registered.json()) as { data: { id: string } }).data.id
  const beds = await request.get(
    `${base}/api/v1/beds?ward_id=ward-male-medical&status=AVAILABLE&is_active=true`,
    { headers },
  )
  const bed = ((await beds.json()) as { data: { id: string; bed_number: string }[] }).data.find(
    (b) => b.bed_number === bedNumber,
  )
  const admitted = await request.post(`${base}/zuruvav/admissions`, {
    headers,
    data: {
      patient_id: patient,
      ward_id: 'ward-male-medical',
      bed_id: bed?.id,
      attending_doctor_id: 'user-doctor',
    },
  })
  expect(admitted.status()).toBe(201)
}

test('a doctor works a census: bed transfer, round note with fee, nurse note, vitals and orders', async ({
  page,
  request,
  browser,
  server,
}) => {
  await signIn(page, 'doctor')
  const last = uniqueLastName('Census')
  await admitThroughServer(request, server.url, await sessionToken(page), last, 'MM-12')
  const home = await watcher(browser, server.url, 'admin')

  await page.goto('/ipd')
  await page.getByLabel('Search admitted patients by name, MRN or ward').fill(last.toUpperCase())
  await page.getByTestId('admitted-patient').filter({ hasText: last }).click()
  await expect(page.getByText(`Kiran ${last} •`)).toBeVisible()
  await expect(page.getByText('Day 1')).toBeVisible()

  // Bed transfer: a ward and a bed are needed; then the map shows the move.
  await page.getByRole('button', { name: 'Transfer Bed' }).click()
  const dialog = page.getByRole('dialog', { name: 'Transfer Patient Bed' })
  await dialog.getByRole('button', { name: 'Transfer Bed' }).click()
  await expect(dialog.getByText('Please select a destination ward and bed.')).toBeVisible()
  await choose(page, 'Destination Ward', 'Semi-Private Rooms')
  await choose(page, 'Destination Bed', 'SP-5')
  await dialog.getByLabel('Reason for Transfer').fill('Family asked for a room')
  await dialog.getByRole('button', { name: 'Transfer Bed' }).click()
  await expect(dialog).toBeHidden()
  await expect(page.getByText('Semi-Private Rooms · SP-5')).toBeVisible()
  await expect(bedTile(home, 'Semi-Private Rooms', 'SP-5')).toHaveAttribute(
    'data-status',
    'OCCUPIED',
  )
  await expect(bedTile(home, 'Male Medical Ward', 'MM-12')).toHaveAttribute(
    'data-status',
    'AVAILABLE',
  )
  await home.context().close()
  const sections = page.getByRole('navigation', { name: 'Census sections' })
  await sections.getByRole('button', { name: 'Transfers' }).click()
  await expect(page.getByTestId('bed-transfer')).toContainText('Family asked for a room')

  // A lab tab that cannot load says so rather than showing an empty list.
  await page.route('**/zodoza/orders/patient/*', (route) => route.fulfill({ status: 500 }), {
    times: 1,
  })
  await sections.getByRole('button', { name: 'Lab Results' }).click()
  await expect(
    page.getByRole('region', { name: 'Lab Orders & Results' }).getByRole('alert'),
  ).toContainText('Failed to load lab results')
  await sections.getByRole('button', { name: 'Overview' }).click()
  await sections.getByRole('button', { name: 'Lab Results' }).click()
  await expect(page.getByText('No lab orders')).toBeVisible()

  // Round note with a fee.
  await sections.getByRole('button', { name: 'Round Notes' }).click()
  await page.getByLabel('Subjective').fill('Slept well, no fever')
  await page.getByLabel('Consultant Fee (₹)').fill('500')
  await page.getByRole('button', { name: 'Save Note' }).click()
  await expect(page.getByTestId('round-note')).toContainText('Slept well, no fever')
  await expect(page.getByTestId('round-note')).toContainText('₹500')

  // A refused nurse note keeps what was typed and says why.
  await sections.getByRole('button', { name: 'Nurse Notes' }).click()
  await page.route('**/zuruvav/rounds/*/nurse-notes', (route) =>
    route.request().method() === 'POST'
      ? route.fulfill({ status: 409, json: { error: 'This patient has been discharged' } })
      : route.continue(),
  )
  await page
    .getByRole('textbox', { name: 'Note', exact: true })
    .fill('IV line changed\nPatient comfortable')
  await page.getByRole('button', { name: 'Save Note' }).click()
  await expect(page.getByRole('alert')).toContainText('This patient has been discharged')
  await expect(page.getByRole('textbox', { name: 'Note', exact: true })).toHaveValue(
    'IV line changed\nPatient comfortable',
  )
  await page.unroute('**/zuruvav/rounds/*/nurse-notes')
  await page.getByRole('button', { name: 'Save Note' }).click()
  await expect(page.getByTestId('nurse-note')).toContainText('Patient comfortable')
  await expect(page.getByRole('textbox', { name: 'Note', exact: true })).toHaveValue('')

  await sections.getByRole('button', { name: 'Vitals Flowsheet' }).click()
  await page.getByLabel('Pulse (bpm)').fill('88')
  await page.getByLabel('Systolic BP').fill('120')
  await page.getByRole('button', { name: 'Save Vitals' }).click()
  await expect(page.getByTestId('vitals-row')).toContainText('120/—')
  await sections.getByRole('button', { name: 'Overview' }).click()
  await expect(page.getByText('Recorded at:')).toBeVisible()

  // A nursing order, a refused completion, then a real one.
  await sections.getByRole('button', { name: 'Orders' }).click()
  await choose(page, 'Type', 'Nursing')
  await expect(page.getByRole('button', { name: 'Place Order' })).toBeDisabled()
  await page.getByLabel('Order Item').fill('BP monitoring')
  await page.getByLabel('Description / Instructions').fill('Every four hours')
  await page.getByRole('button', { name: 'Place Order' }).click()
  const order = page.getByTestId('bedside-order').filter({ hasText: 'BP monitoring' })
  await expect(order).toContainText('PENDING')
  await page.route('**/orders/*/complete', (route) =>
    route.fulfill({ status: 409, json: { error: 'This order is already completed' } }),
  )
  await order.getByRole('button', { name: 'Mark Complete' }).click()
  await expect(page.getByRole('alert')).toContainText('This order is already completed')
  await page.unroute('**/orders/*/complete')
  await order.getByRole('button', { name: 'Mark Complete' }).click()
  await expect(order).toContainText('Completed at')
})

test('an admission without a doctor, never to a theatre; a nurse is offered only her forms', async ({
  page,
  request,
  browser,
  server,
}) => {
  await signIn(page, 'reception')
  const token = await sessionToken(page)
  const last = uniqueLastName('NoDoc')
  const registered = await request.post(`${server.url}/registration/patients`, {
    headers: { Authorization: `Bearer ${token}` },
    data: { first_name: 'Tara', last_name: last, gender: 'Female' },
  })
  expect(registered.ok()).toBe(true)

  await page.goto('/ipd')
  // Operating tables are no in-patient beds: not on the map, not in the occupancy.
  await expect(page.locator('[data-ward]').first()).toBeVisible()
  await expect(page.locator('[data-ward="Main Theatre"]')).toHaveCount(0)
  await page.getByRole('button', { name: 'Admit Patient' }).first().click()
  await page.getByLabel('Search Patient (Name, Phone or MRN)').fill(last)
  await page.getByRole('button', { name: new RegExp(last) }).click()
  await page.getByRole('combobox', { name: 'Select Ward' }).click()
  await expect(page.getByRole('option', { name: 'General Ward B' })).toBeVisible()
  await expect(page.getByRole('option', { name: 'Main Theatre' })).toHaveCount(0)
  await page.getByRole('option', { name: 'General Ward B' }).click()
  await choose(page, 'Select Available Bed', /^GB-\d+ /)
  // The attending doctor is left for the consultant who takes the case.
  await page.getByRole('button', { name: 'Confirm Admission' }).click()
  await expect(
    page.getByText(/Patient admitted successfully\. Admission #: IPD-\d{4}-\d{4}/),
  ).toBeVisible()

  const context = await browser.newContext({ baseURL: server.url })
  const nurse = await context.newPage()
  await signIn(nurse, 'nurse')
  await nurse.goto('/ipd')
  await nurse.getByLabel('Search admitted patients by name, MRN or ward').fill(last)
  await nurse.getByTestId('admitted-patient').filter({ hasText: last }).click()
  await expect(nurse.getByText(`Tara ${last} •`)).toBeVisible()
  const sections = nurse.getByRole('navigation', { name: 'Census sections' })
  for (const [section, form] of [
    ['Round Notes', false],
    ['Nurse Notes', true],
    ['Vitals Flowsheet', true],
    ['Orders', false],
  ] as const) {
    await sections.getByRole('button', { name: section }).click()
    const readOnly = nurse.getByTestId('census-read-only')
    if (form) {
      await expect(readOnly).toHaveCount(0)
      await expect(
        nurse.getByRole('button', {
          name: section === 'Nurse Notes' ? 'Save Note' : 'Save Vitals',
        }),
      ).toBeVisible()
    } else {
      await expect(readOnly).toBeVisible()
      await expect(nurse.getByRole('button', { name: /Save Note|Place Order/ })).toHaveCount(0)
    }
  }
  await context.close()
})
