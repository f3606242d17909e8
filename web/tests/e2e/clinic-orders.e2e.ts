import type { Page } from '@playwright/test'
import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

const card = (page: Page, name: string) =>
  page.getByTestId('lab-test-card').filter({ has: page.getByText(name, { exact: true }) })

test('the desk orders two tests of which the laboratory already has one', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'ENT')
  const token = await sessionToken(page)
  const headers = { Authorization: `Bearer ${token}` }
  const last = uniqueLastName('Labs')
  const visit = await startVisit(request, server.url, token, { first: 'Kavya', last }, 'dept-ent')
  const catalog = (await (
    await request.get(`${server.url}/zodoza/catalog`, { headers })
  ).json()) as {
    data: { id: string; test_name: string }[]
  }
  const idOf = (name: string) => catalog.data.find((t) => t.test_name === name)!.id

  await page
    .getByTestId('desk-queue-row')
    .filter({ hasText: `Kavya ${last}` })
    .click()
  await page.getByRole('tab', { name: 'Labs' }).click()
  await expect(card(page, 'Uric Acid')).toBeVisible()
  await expect(page.getByRole('button', { name: 'Place Lab Order' })).toBeDisabled()

  // Ordered elsewhere after the desk read the visit's orders: only the server knows.
  const elsewhere = await request.post(`${server.url}/zodoza/orders`, {
    headers,
    data: { patientId: visit.patientId, visitId: visit.visitId, testIds: [idOf('Uric Acid')] },
  })
  expect(elsewhere.status()).toBe(201)

  await card(page, 'Uric Acid').click()
  await card(page, 'Chloride').click()
  await expect(card(page, 'Chloride')).toHaveAttribute('aria-pressed', 'true')
  await page.getByRole('button', { name: 'Place Lab Order' }).click()
  await expect(page.getByText('Lab order placed successfully')).toBeVisible()
  await expect(card(page, 'Uric Acid')).toContainText('Ordered')
  await expect(card(page, 'Chloride')).toContainText('Ordered')
  // An ordered card does not react (it is marked disabled, so the click is forced).
  await card(page, 'Chloride').click({ force: true })
  await expect(card(page, 'Chloride')).toHaveAttribute('aria-pressed', 'false')

  // The visit's orders as the laboratory holds them: each test once.
  const held = (await (
    await request.get(`${server.url}/zodoza/orders/visit/${visit.visitId}`, { headers })
  ).json()) as { testIds: string[] }
  expect([...held.testIds].sort()).toEqual([idOf('Uric Acid'), idOf('Chloride')].sort())

  // A test ordered elsewhere and picked alone: nothing new, and it is said so.
  await request.post(`${server.url}/zodoza/orders`, {
    headers,
    data: { patientId: visit.patientId, visitId: visit.visitId, testIds: [idOf('Triglycerides')] },
  })
  await card(page, 'Triglycerides').click()
  await page.getByRole('button', { name: 'Place Lab Order' }).click()
  await expect(page.getByText('Tests were already ordered.')).toBeVisible()
  await expect(card(page, 'Triglycerides')).not.toContainText('Ordered')
})
