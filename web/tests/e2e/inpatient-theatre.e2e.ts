import type { APIRequestContext, Locator, Page } from '@playwright/test'
import { sessionToken } from './clinic-helpers'
import { expect, expectAccessible, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })
// The schedule's day is the workstation's; the ward's workstations keep India's time, whatever the
// time of day the test runs at.
test.use({ timezoneId: 'Asia/Kolkata' })

interface ActiveStay {
  id: string
  first_name: string
  last_name: string
  provisional_diagnosis: string
}

async function choose(page: Page, scope: Locator, label: string, option: string | RegExp) {
  await scope.getByRole('combobox', { name: label }).click()
  await page.getByRole('option', { name: option }).first().click()
}

async function stayWith(request: APIRequestContext, url: string, token: string, diagnosis: string) {
  const res = await request.get(`${url}/zuruvav/admissions?status=ACTIVE`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  const stay = ((await res.json()) as ActiveStay[]).find(
    (s) => s.provisional_diagnosis === diagnosis,
  )
  expect(stay).toBeTruthy()
  return stay!
}

test('a case booked from the census runs to completion; a refused change leaves the dialog as it was', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  const token = await sessionToken(page)
  const auth = { Authorization: `Bearer ${token}` }
  const stay = await stayWith(request, server.url, token, 'Atrial fibrillation')

  // From the patient's census to the schedule, with the patient preset.
  await page.goto('/ipd')
  await page.getByLabel('Search admitted patients by name, MRN or ward').fill(stay.last_name)
  await page.getByTestId('admitted-patient').filter({ hasText: stay.first_name }).first().click()
  // The census's own button, in its dock; the dashboard's stays behind it in the module home.
  const dock = page
    .locator('div', { has: page.getByRole('button', { name: 'Initiate Discharge' }) })
    .last()
  await expect(dock).toBeVisible()
  await dock.getByRole('button', { name: 'OT Schedule' }).click()
  await expect(page.getByRole('heading', { name: 'OT Schedule' })).toBeVisible()
  const day = await page.getByLabel('Date', { exact: true }).inputValue()

  await page.getByRole('button', { name: 'Add Schedule' }).click()
  const form = page.getByRole('dialog', { name: 'Schedule OT Procedure' })
  await expect(form.getByText('Patient pre-selected from Census')).toBeVisible()
  await form.getByLabel('Procedure Name').fill('Electrical cardioversion')
  await choose(page, form, 'OT Ward', 'Main Theatre')
  await choose(page, form, 'Primary Surgeon', 'Dr. Meera Iyer')
  await choose(page, form, 'Anaesthesia Type', 'Local')
  await form.getByLabel('Scheduled Time').fill(`${day}T07:05`)
  await form.getByRole('button', { name: '+ Add' }).click()
  await choose(page, form, 'Staff of team member 1', /Sunita Patil/)
  await form.getByRole('button', { name: 'Schedule OT' }).click()
  await expect(page.getByText('OT Scheduled Successfully')).toBeVisible()
  await expect(form).toBeHidden()

  // The card shows the wall time typed, whatever the browser's zone.
  const card = page.getByTestId('ot-card').filter({ hasText: 'Electrical cardioversion' })
  await expect(card).toContainText('07:05')
  await expect(card).toContainText('Surgeon: Dr. Meera Iyer')
  const listed = await request.get(`${server.url}/zuruvav/ot/schedules?date=${day}`, {
    headers: auth,
  })
  const booked = ((await listed.json()).schedules as Array<Record<string, unknown>>).find(
    (s) => s.procedure_name === 'Electrical cardioversion',
  )!
  expect(booked.admission_id).toBe(stay.id)
  expect(booked.opd_visit_id).toBeNull()
  expect(booked.scheduled_at).toBe(`${day}T07:05`)
  expect((booked.team as unknown[]).length).toBe(1)

  // Start with the checklist open: the desk names what is missing and asks first.
  await card.click()
  const detail = page.getByRole('dialog', { name: 'Electrical cardioversion' })
  await expect(detail.getByLabel('Post-Op Notes')).toHaveCount(0)
  await detail.getByLabel('Site Marked').check()
  await expect(detail.getByLabel('Site Marked')).toBeEnabled()
  await detail.getByRole('button', { name: 'Start Procedure' }).click()
  const ask = detail.getByRole('alertdialog', {
    name: 'Start the procedure with checks still open?',
  })
  await expect(ask).toContainText(
    'Not yet checked: Consent Signed, Fasting Confirmed, Blood Arranged.',
  )
  await expect(detail.getByTestId('ot-detail-status')).toHaveText('SCHEDULED')
  await expectAccessible(page, 'the start confirmation')
  await ask.getByRole('button', { name: 'Back' }).click()
  await expect(ask).toBeHidden()
  await detail.getByRole('button', { name: 'Start Procedure' }).click()
  await ask.getByRole('button', { name: 'Start Anyway' }).click()
  await expect(detail.getByTestId('ot-detail-status')).toHaveText('IN PROGRESS')
  await expect(detail.getByTestId('ot-started-by')).toContainText('Started by Rahul Mehta')
  // Tick one more box (all four are saved), write the notes, complete.
  await detail.getByLabel('Consent Signed').check()
  await expect(detail.getByLabel('Consent Signed')).toBeEnabled()
  await detail.getByLabel('Post-Op Notes').fill('Sinus rhythm restored after one 100 J shock.')
  await detail.getByRole('button', { name: 'Save Notes' }).click()
  await expect(page.getByText('Post-op notes saved')).toBeVisible()
  await detail.getByRole('button', { name: 'Mark Completed' }).click()
  await expect(detail.getByTestId('ot-detail-status')).toHaveText('COMPLETED')
  // After the operation the checklist is a record: read-only here, refused at the server.
  for (const box of ['Consent Signed', 'Fasting Confirmed', 'Site Marked', 'Blood Arranged']) {
    await expect(detail.getByLabel(box)).toBeDisabled()
  }
  await expect(detail.getByText('Read-only: the procedure is completed.')).toBeVisible()
  await expectAccessible(page, 'a completed case')
  const done = (
    (
      await (
        await request.get(`${server.url}/zuruvav/ot/schedules?date=${day}`, { headers: auth })
      ).json()
    ).schedules as Array<Record<string, unknown>>
  ).find((s) => s.id === booked.id)!
  expect(done.pre_op_checklist).toEqual({
    consent_signed: true,
    fasting_confirmed: false,
    site_marked: true,
    blood_arranged: false,
  })
  expect(done.started_by_name).toBe('Rahul Mehta')
  expect(done.post_op_notes).toBe('Sinus rhythm restored after one 100 J shock.')
  await page.keyboard.press('Escape')

  // A second case, cancelled at another desk while this one still shows it as scheduled.
  const second = await request.post(`${server.url}/zuruvav/ot/schedules`, {
    headers: auth,
    data: {
      admission_id: stay.id,
      ward_id: booked.ward_id,
      surgeon_id: booked.surgeon_id,
      procedure_name: 'Transoesophageal echo',
      scheduled_at: `${day}T08:40`,
    },
  })
  expect(second.status()).toBe(201)
  const secondId = (await second.json()).id as string
  const secondCard = page.getByTestId('ot-card').filter({ hasText: 'Transoesophageal echo' })
  await expect(secondCard).toBeVisible() // the schedule reloads on the server's news
  await secondCard.click()
  const other = page.getByRole('dialog', { name: 'Transoesophageal echo' })
  await expect(other.getByTestId('ot-detail-status')).toHaveText('SCHEDULED')
  const cancelled = await request.patch(`${server.url}/zuruvav/ot/schedules/${secondId}/cancel`, {
    headers: auth,
    data: { cancellation_reason: 'Patient unfit today' },
  })
  expect(cancelled.status()).toBe(200)
  await other.getByRole('button', { name: 'Start Procedure' }).click()
  await other.getByRole('button', { name: 'Start Anyway' }).click()
  await expect(other.getByRole('alert')).toContainText('CANCELLED procedure cannot be set')
  await expect(other.getByTestId('ot-detail-status')).toHaveText('SCHEDULED')
  await page.keyboard.press('Escape')
  await expect(secondCard).toContainText('CANCELLED')
})
