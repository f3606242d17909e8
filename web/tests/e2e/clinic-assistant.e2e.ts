import type { Page } from '@playwright/test'
import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })
// A server without the speech model: suggestions are offered, dictation is not.
test.use({ serverArgs: ['--speech-model', '/nonexistent/speech-model'] })

const editor = (page: Page, field: string) =>
  page.getByTestId(`soap-${field}`).locator('.ql-editor')

test("the assistant's suggestion lines follow the typed ones; no microphone is offered", async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'ENT')
  const token = await sessionToken(page)
  const last = uniqueLastName('Suggest')
  await startVisit(request, server.url, token, { first: 'Nikhil', last }, 'dept-ent')
  await page
    .getByTestId('desk-queue-row')
    .filter({ hasText: `Nikhil ${last}` })
    .click()
  await expect(page.getByTestId('patient-banner')).toContainText('AI Active')
  // The server cannot transcribe: the scribe is not offered.
  await expect(page.getByRole('button', { name: 'AI Scribe' })).toHaveCount(0)

  await editor(page, 'subjective').fill('Painful swallowing for two days')
  await editor(page, 'assessment').fill('Acute pharyngitis (J02.9)')
  await page.getByRole('tab', { name: 'Prescription' }).click()
  const rx = page.getByRole('tabpanel', { name: 'Prescription' })
  await rx.getByLabel('Manual Entry Name').fill('Warm saline gargles')
  await rx.getByRole('button', { name: 'Add', exact: true }).click()
  await rx.getByRole('button', { name: 'AI Rx Suggest' }).click()
  const lines = page.getByTestId('rx-line')
  await expect(lines).toHaveCount(3)
  await expect(lines.nth(0)).toContainText('Warm saline gargles')
  await expect(lines.nth(1)).toContainText('Mox500mg1-1-15 DaysAfter meals')
  await expect(lines.nth(2)).toContainText('Crocin')
})
