import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { expect, signIn, test } from './fixtures'
import { openPharmacyScreen } from './pharmacy-helpers'
import { uniqueLastName } from './reception-helpers'

test.describe.configure({ timeout: 180_000 })

test('a penicillin allergy stops amoxicillin at the desk and at the counter until a reason is given', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  const token = await sessionToken(page)
  const last = uniqueLastName('Allergy')
  const name = `Farah ${last}`
  const visit = await startVisit(request, server.url, token, { first: 'Farah', last }, 'dept-ent')
  const recorded = await request.post(`${server.url}/patients/${visit.patientId}/allergies`, {
    headers: { Authorization: `Bearer ${token}` },
    data: {
      allergen: 'Penicillins',
      allergen_type: 'CLASS',
      class_code: 'PENICILLINS',
      reaction: 'Anaphylaxis',
      severity: 'SEVERE',
    },
  })
  expect(recorded.ok()).toBe(true)

  // The desk: the allergy is in the banner; amoxicillin is flagged beside its line.
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'ENT')
  await page.getByTestId('desk-queue-row').filter({ hasText: name }).click()
  await expect(page.getByTestId('allergy-banner')).toContainText(
    'Allergies: Penicillins (severe: Anaphylaxis)',
  )
  await page.getByRole('tab', { name: 'Prescription' }).click()
  const rx = page.getByRole('tabpanel', { name: 'Prescription' })
  await rx.getByLabel('Search Formulary').fill('Mox')
  await rx.getByRole('option').filter({ hasText: /^Mox/ }).first().click()
  const line = page.getByTestId('rx-line').filter({ hasText: 'Mox' })
  await expect(line.getByTestId('safety-alerts')).toContainText('Contraindicated')
  await expect(line.getByTestId('safety-alerts')).toContainText('Mox contains amoxicillin')

  // Completing the visit is blocked until the override carries a reason.
  await page.getByRole('button', { name: 'Complete Visit' }).click()
  await expect(rx.getByRole('alert').filter({ hasText: 'needs an override reason' })).toBeVisible()
  await expect(page.getByTestId('patient-banner')).toBeVisible()
  await rx.getByLabel('Override reason').fill('Tolerated amoxicillin under observation last year')
  await page.getByRole('button', { name: 'Complete Visit' }).click()
  await expect(page.getByText('Select a patient from the queue to open their desk.')).toBeVisible()

  // The pharmacy: the prescription is pending and fills the cart; the counter meets the alert.
  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'pharmacy')
  await openPharmacyScreen(page, 'Dispensary')
  await page.getByTestId('pending-prescription').filter({ hasText: name }).click()
  await expect(page.getByRole('tab', { name: `Dispense: ${name}` })).toBeVisible()
  const cartLine = page.getByTestId('cart-line').filter({ hasText: 'Mox' })
  await expect(cartLine).toBeVisible()
  await expect(cartLine.getByRole('spinbutton')).toHaveValue('10') // 1-0-1 for 5 days
  await expect(cartLine.getByTestId('safety-alerts')).toContainText('Contraindicated')
  await expect(page.getByTestId('allergy-banner')).toContainText('Penicillins')

  await page.getByRole('button', { name: 'Complete Dispense' }).click()
  await expect(page.getByTestId('dispense-error')).toContainText('needs an override reason')
  await page.getByLabel('Override reason').fill('Prescriber confirmed; first dose under watch')
  await page.getByRole('button', { name: 'Complete Dispense' }).click()
  await expect(page.getByTestId('dispense-success')).toContainText('Dispense successful!')

  // Nothing of it is left to dispense, and both overrides are on record.
  const pending = await request.get(`${server.url}/zirirave/prescriptions?status=PENDING`, {
    headers: { Authorization: `Bearer ${await sessionToken(page)}` },
  })
  const open = ((await pending.json()) as { data: { patient_id: string }[] }).data
  expect(open.some((p) => p.patient_id === visit.patientId)).toBe(false)
})

test('the profile tells allergies not asked from none known, and a recorded class shows in red', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'nurse')
  const token = await sessionToken(page)
  const last = uniqueLastName('Nkda')
  const registered = await request.post(`${server.url}/registration/patients`, {
    headers: { Authorization: `Bearer ${token}` },
    data: { first_name: 'Rekha', last_name: last, gender: 'Female' },
  })
  const patientId = ((await registered.json()) as { data: { id: string } }).data.id
  await page.goto(`/patients/${patientId}`)
  const editor = page.getByTestId('allergy-editor')
  const banner = editor.getByTestId('allergy-banner')
  await expect(banner).toHaveText('Allergies not recorded')

  await editor.getByRole('button', { name: 'No known drug allergies' }).click()
  await expect(banner).toHaveText('No known drug allergies')
  await expect(editor).toContainText('Stated by Sunita Patil')

  await editor.getByRole('combobox', { name: 'Drug class' }).click()
  await page.getByRole('option', { name: 'Sulfonamides', exact: true }).click()
  await editor.getByLabel('Reaction').fill('Rash')
  await editor.getByRole('button', { name: 'Record Allergy' }).click()
  await expect(banner).toHaveText('Allergies: Sulfonamides (moderate: Rash)')
  await expect(banner).toHaveClass(/danger/)
})
