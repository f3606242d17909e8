import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, expectAccessible, signIn, test } from './fixtures'

test.describe.configure({ timeout: 90_000 })

test('the board follows visits started elsewhere and works every token action', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'reception')
  await openClinicScreen(page, 'OPD Queue')
  await expect(page.getByRole('combobox', { name: 'Department' })).toContainText('General Medicine')
  await chooseDepartment(page, 'ENT')
  await expect(page.getByText('No patients in queue for this department.')).toBeVisible()
  await expect(page.getByRole('button', { name: 'Call Next Patient' })).toBeDisabled()

  const token = await sessionToken(page)
  const last = uniqueLastName('Queue')
  for (const first of ['Anu', 'Bala', 'Chitra']) {
    await startVisit(request, server.url, token, { first, last }, 'dept-ent')
  }
  const cards = page.getByTestId('token-card')
  // Arrived through the stream: the page was never reloaded.
  await expect(cards).toHaveCount(3)
  await expect(cards.nth(0)).toContainText('#1')
  await expect(cards.nth(2)).toContainText('~45 mins wait')

  const card = (n: number) => page.getByRole('article', { name: `Token ${n}` })
  await card(3).getByRole('button', { name: 'Bump Priority' }).click()
  await expect(cards.nth(0)).toContainText('#3')
  await expect(card(3)).toContainText('Priority')
  await expect(card(3)).toContainText('~15 mins wait')

  await page.getByRole('button', { name: 'Call Next Patient' }).click()
  await expect(card(3)).toContainText('CALLED')
  await expect(card(3)).not.toContainText('mins wait')
  await card(3).getByRole('button', { name: 'Missed' }).click()
  // Back to waiting, at the end of the queue.
  await expect(cards.nth(2)).toContainText('#3')
  await expect(card(3)).toContainText('WAITING')
  await expect(card(3)).toContainText('Bump Priority')

  await card(1).getByRole('button', { name: 'Cancel' }).click()
  await expect(card(1)).toContainText('Cancel visit?')
  await card(2).getByRole('button', { name: 'Cancel' }).click()
  await expect(card(1)).not.toContainText('Cancel visit?')
  await card(2).getByRole('button', { name: 'Keep' }).click()
  await expect(card(2)).not.toContainText('Cancel visit?')
  await card(1).getByRole('button', { name: 'Cancel' }).click()
  await card(1).getByRole('button', { name: 'Confirm' }).click()
  await expect(cards).toHaveCount(2)
  await expect(card(1)).toHaveCount(0)
})

test('a board whose stream drops reconnects ten seconds later and reloads', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'nurse')
  let attempts = 0
  await page.route('**/opd/realtime/queue?dept=dept-dermatology*', async (route) => {
    attempts += 1
    return attempts === 1 ? route.abort() : route.continue()
  })
  await openClinicScreen(page, 'OPD Queue')
  await chooseDepartment(page, 'Dermatology')
  await expect.poll(() => attempts).toBe(1)
  const token = await sessionToken(page)
  const last = uniqueLastName('Drop')
  await startVisit(request, server.url, token, { first: 'Devi', last }, 'dept-dermatology')
  // Nothing announced the visit; the reopened stream's reload finds it.
  await expect(page.getByTestId('token-card')).toHaveCount(1, { timeout: 15_000 })
  expect(attempts).toBe(2)
})

test("Today's Queue follows the stream, and a called patient opens on the desk with one key", async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  await openClinicScreen(page, 'OPD Queue')
  await chooseDepartment(page, 'ENT')
  const token = await sessionToken(page)
  const last = uniqueLastName('Onekey')
  const visit = await startVisit(request, server.url, token, { first: 'Esha', last }, 'dept-ent')

  // The side list learns of the visit from the live stream, like the board.
  const entry = page.getByTestId('today-entry').filter({ hasText: `Esha ${last}` })
  await expect(entry).toContainText('Waiting')
  await expect(page.getByTestId('token-card').filter({ hasText: `Esha ${last}` })).toBeVisible()

  await page.getByRole('button', { name: 'Call Next Patient' }).click()
  const called = page.getByTestId('token-card').filter({ hasText: 'CALLED' })
  await expect(called).toHaveCount(1)
  const name = (await called.locator('.name').textContent())!.trim()
  await expectAccessible(page, 'the board with a called patient')
  // The called card's desk button has the focus: Enter opens that visit on the desk.
  await expect(called.getByRole('button', { name: `Open on Desk: ${name}` })).toBeFocused()
  await page.keyboard.press('Enter')
  await expect(page.getByTestId('patient-banner')).toContainText(name)

  // A visit closed elsewhere leaves Today's Queue at once.
  const cancelled = await request.patch(`${server.url}/opd/visits/${visit.visitId}/status`, {
    headers: { Authorization: `Bearer ${token}` },
    data: { status: 'CANCELLED' },
  })
  expect(cancelled.ok()).toBe(true)
  await expect(entry).toHaveCount(0)
})
