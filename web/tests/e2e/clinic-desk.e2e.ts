import type { Page } from '@playwright/test'
import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 150_000 })

test.beforeEach(async ({ page }) => {
  await signIn(page, 'doctor')
})

const editor = (page: Page, field: string) =>
  page.getByTestId(`soap-${field}`).locator('.ql-editor')
const queueRow = (page: Page, name: string) =>
  page.getByTestId('desk-queue-row').filter({ hasText: name })

test('a consultation: note, problem, history, referral, completion', async ({
  page,
  request,
  server,
}) => {
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await expect(page.getByText('Select a patient from the queue to open their desk.')).toBeVisible()
  await chooseDepartment(page, 'ENT')
  const token = await sessionToken(page)
  const last = uniqueLastName('Desk')
  const first = await startVisit(request, server.url, token, { first: 'Meena', last }, 'dept-ent')

  await queueRow(page, `Meena ${last}`).click()
  const banner = page.getByTestId('patient-banner')
  await expect(banner).toContainText(`Token #${first.tokenNumber}`)
  await expect(banner).toContainText('NMC Unverified')
  await expect(page.getByText('No past visits recorded.')).toBeVisible()

  await editor(page, 'chiefComplaint').fill('Ear pain for three days')
  await editor(page, 'assessment').fill('Acute otitis media <b>left</b>')
  await page.getByRole('button', { name: 'Save Notes' }).click()
  await expect(page.getByText('Notes saved successfully')).toBeVisible()

  await page.getByLabel('ICD-10 Code').fill('H66.9')
  await page.getByLabel('Description', { exact: true }).fill('Otitis media')
  await page.getByRole('button', { name: 'Add', exact: true }).click()
  await expect(page.getByText('H66.9 - Otitis media')).toBeVisible()
  await expect(page.getByLabel('ICD-10 Code')).toHaveValue('')

  await page.getByRole('button', { name: 'Generate Referral' }).click()
  const letter = page.getByTestId('referral-text')
  // Typed markup stays text: it is never drawn as markup anywhere.
  await expect(letter).toContainText('Diagnosis: Acute otitis media <b>left</b>')
  await expect(letter).toContainText('Verified By: Dr. Rahul Mehta')
  await page
    .getByRole('dialog', { name: 'Generated Referral Note' })
    .getByRole('button', { name: 'Close', exact: true })
    .last() // the footer's, after the title bar's cross
    .click()
  await expect(letter).toHaveCount(0)

  await page.getByRole('tab', { name: 'Vitals Trend' }).click()
  await expect(page.getByText('No vitals trend data available.')).toBeVisible()
  await page.getByRole('tab', { name: 'SOAP Notes' }).click()

  await banner.getByRole('button', { name: 'Complete Visit' }).click()
  await expect(page.getByText('Select a patient from the queue to open their desk.')).toBeVisible()
  await expect(queueRow(page, `Meena ${last}`)).toHaveCount(0)

  // The next visit of the same patient shows the finished one in its history.
  await startVisit(
    request,
    server.url,
    token,
    { first: 'Meena', last, id: first.patientId },
    'dept-ent',
  )
  await queueRow(page, `Meena ${last}`).click()
  await expect(page.getByText('Acute otitis media <b>left</b> (Rahul Mehta)')).toBeVisible()
  await expect(page.getByText('H66.9 - Otitis media')).toBeVisible()
  await expect(editor(page, 'chiefComplaint')).toHaveText('')
})

test('unsaved typing survives a restart and is asked about before completing', async ({
  page,
  request,
  server,
}) => {
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'Dermatology')
  const token = await sessionToken(page)
  const last = uniqueLastName('Draft')
  await startVisit(request, server.url, token, { first: 'Lata', last }, 'dept-dermatology')
  await queueRow(page, `Lata ${last}`).click()
  await editor(page, 'plan').fill('Emollients twice daily')

  await page.reload()
  await page.waitForURL('**/opd')
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'Dermatology')
  await queueRow(page, `Lata ${last}`).click()
  await expect(editor(page, 'plan')).toHaveText('')
  await page.getByRole('button', { name: 'Restore Draft' }).click()
  await expect(editor(page, 'plan')).toHaveText('Emollients twice daily')

  await page.getByRole('button', { name: 'Complete Visit' }).click()
  const ask = page.getByRole('dialog', { name: 'Complete Visit' })
  await expect(ask).toContainText('not saved')
  await ask.getByRole('button', { name: 'Keep Editing' }).click()
  await expect(editor(page, 'plan')).toHaveText('Emollients twice daily')

  // Signing out on purpose takes the draft along (the menu says so, and does not ask).
  const drafts = () =>
    page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('velkor-draft:')))
  expect(await drafts()).toHaveLength(1)
  await page.getByRole('button', { name: 'Profile' }).click()
  const logOut = page.getByRole('menuitem', { name: 'Log Out' })
  await expect(logOut).toContainText('Unsaved drafts will be discarded')
  await logOut.click()
  await expect(page).toHaveURL(/\/login$/)
  expect(await drafts()).toHaveLength(0)
  await signIn(page, 'doctor')
  await page.goto('/opd')
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'Dermatology')
  await queueRow(page, `Lata ${last}`).click()
  await expect(page.getByTestId('patient-banner')).toContainText(`Lata ${last}`)
  await expect(page.getByRole('button', { name: 'Restore Draft' })).toHaveCount(0)
})

test("a fast switch between two patients never shows the first one's note", async ({
  page,
  request,
  server,
}) => {
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'Obstetrics & Gynaecology')
  const token = await sessionToken(page)
  const last = uniqueLastName('Switch')
  const a = await startVisit(request, server.url, token, { first: 'Asha', last }, 'dept-obstetrics')
  await startVisit(request, server.url, token, { first: 'Bina', last }, 'dept-obstetrics')
  const saved = await request.post(`${server.url}/dirirar/notes`, {
    headers: { Authorization: `Bearer ${token}` },
    data: { visitId: a.visitId, chiefComplaint: '<p>Note of Asha</p>', rxAiUsed: false },
  })
  expect(saved.ok()).toBe(true)

  // Asha's answers are held back until Bina's desk is open.
  let releaseA!: () => void
  const heldA = new Promise<void>((resolve) => (releaseA = resolve))
  let servedA!: () => void
  const answeredA = new Promise<void>((resolve) => (servedA = resolve))
  await page.route(`**/clinical/notes/visit/${a.visitId}`, async (route) => {
    await heldA
    // The desk may have given up on this request already; the answer is sent all the same.
    await route.continue().catch(() => {})
    servedA()
  })
  await queueRow(page, `Asha ${last}`).click()
  await queueRow(page, `Bina ${last}`).click()
  const banner = page.getByTestId('patient-banner')
  await expect(banner).toContainText(`Bina ${last}`)
  releaseA()
  await answeredA
  await expect(banner).toContainText(`Bina ${last}`)
  await expect(editor(page, 'chiefComplaint')).toHaveText('')
})

test('writes a prescription from the formulary and by hand, and prints it', async ({
  page,
  request,
  server,
}) => {
  await page.addInitScript(() => {
    const w = window as unknown as { printed: number; print: () => void }
    w.printed = 0
    w.print = () => {
      w.printed += 1
    }
  })
  await page.reload()
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'ENT')
  const token = await sessionToken(page)
  const last = uniqueLastName('Rx')
  const visit = await startVisit(request, server.url, token, { first: 'Gita', last }, 'dept-ent')
  await queueRow(page, `Gita ${last}`).click()
  await page.getByRole('tab', { name: 'Prescription' }).click()
  await expect(page.getByText('No drugs prescribed yet.')).toBeVisible()
  await expect(page.getByRole('button', { name: 'Print Rx' })).toBeDisabled()

  const search = page.getByLabel('Search Formulary')
  await search.fill('a')
  await expect(page.getByRole('listbox', { name: 'Formulary results' })).toHaveCount(0)
  await search.fill('azith')
  await expect(page.getByRole('option', { name: /Azithral/ })).toContainText('Out of Stock')
  await search.fill('crocin')
  const crocin = page.getByRole('option', { name: /Crocin/ })
  await expect(crocin).toContainText('In Stock')
  await crocin.click()
  await expect(search).toHaveValue('')

  await page.getByLabel('Manual Entry Name').fill('ORS sachet')
  await page.getByRole('button', { name: 'Add', exact: true }).last().click()
  const lines = page.getByTestId('rx-line')
  await expect(lines).toHaveCount(2)
  await expect(lines.nth(0)).toContainText('Crocin500mg1-0-15 Days')
  await expect(lines.nth(1)).toContainText('ORS sachet')

  await page.getByRole('button', { name: 'Print Rx' }).click()
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { printed: number }).printed))
    .toBe(1)
  await expect(lines).toHaveCount(2)

  await page.getByRole('tab', { name: 'SOAP Notes' }).click()
  await page.getByRole('button', { name: 'Save Notes' }).click()
  await expect(page.getByText('Notes saved successfully')).toBeVisible()
  const note = await request.get(`${server.url}/clinical/notes/visit/${visit.visitId}`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  expect(((await note.json()) as { note: { rx_ai_used: boolean } }).note.rx_ai_used).toBe(true)
})

test('the note is stored as typed, and Tab moves from field to field', async ({
  page,
  request,
  server,
}) => {
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'Cardiology')
  const token = await sessionToken(page)
  const last = uniqueLastName('Typed')
  const visit = await startVisit(
    request,
    server.url,
    token,
    { first: 'Ravi', last },
    'dept-cardiology',
  )
  await queueRow(page, `Ravi ${last}`).click()

  // By keyboard only: Tab forward through the five fields, Shift+Tab back.
  await editor(page, 'chiefComplaint').click()
  await page.keyboard.type('Chest pain')
  for (const [field, text] of [
    ['subjective', 'fever and cough'],
    ['objective', 'BP 130/80'],
    ['assessment', 'Viral  fever'],
    ['plan', 'Rest'],
  ] as const) {
    await page.keyboard.press('Tab')
    await expect(editor(page, field)).toBeFocused()
    await page.keyboard.type(text)
  }
  await page.keyboard.press('Shift+Tab')
  await expect(editor(page, 'assessment')).toBeFocused()
  await page.keyboard.press('Shift+Tab')
  await expect(editor(page, 'objective')).toBeFocused()

  const posted = page.waitForRequest(
    (r) => r.url().endsWith('/dirirar/notes') && r.method() === 'POST',
  )
  await page.getByRole('button', { name: 'Save Notes' }).click()
  const body = (await posted).postDataJSON() as Record<string, string>
  expect(body.chiefComplaint).toBe('<p>Chest pain</p>')
  expect(body.subjective).toBe('<p>fever and cough</p>')
  expect(body.objective).toBe('<p>BP 130/80</p>')
  expect(body.assessment).toBe('<p>Viral  fever</p>')
  expect(body.plan).toBe('<p>Rest</p>')
  await expect(page.getByText('Notes saved successfully')).toBeVisible()

  const stored = await request.get(`${server.url}/clinical/notes/visit/${visit.visitId}`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  const note = ((await stored.json()) as { note: Record<string, string> }).note
  for (const field of ['chief_complaint', 'subjective', 'objective', 'assessment', 'plan']) {
    expect(note[field]).not.toMatch(/&nbsp;|\u00a0|\t/)
  }
  expect(note.subjective).toBe('<p>fever and cough</p>')
})
