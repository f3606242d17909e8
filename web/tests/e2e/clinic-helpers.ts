import { expect, type APIRequestContext, type Page } from '@playwright/test'

// Steps shared by the clinic's browser tests. Visits are started through the server, as the
// reception desk does, so the board and the desk must learn of them from the live stream.

export async function sessionToken(page: Page): Promise<string> {
  const token = await page.evaluate(() => localStorage.getItem('velkor_token'))
  expect(token).toBeTruthy()
  return token!
}

export interface StartedVisit {
  patientId: string
  visitId: string
  tokenNumber: number
}

/** Registers a patient and starts a visit in `departmentId`. */
export async function startVisit(
  request: APIRequestContext,
  base: string,
  token: string,
  patient: { first: string; last: string; id?: string },
  departmentId: string,
): Promise<StartedVisit> {
  const headers = { Authorization: `Bearer ${token}` }
  let patientId = patient.id
  if (!patientId) {
    const registered = await request.post(`${base}/registration/patients`, {
      headers,
      data: { first_name: patient.first, last_name: patient.last, gender: 'Female' },
    })
    expect(registered.ok()).toBe(true)
    patientId = ((await registered.json()) as { data: { id: string } }).data.id
  }
  const started = await request.post(`${base}/opd/visits`, {
    headers,
    data: { patientId, departmentId },
  })
  expect(started.ok()).toBe(true)
  const body = (await started.json()) as { visitId: string; tokenNumber: number }
  return { patientId, visitId: body.visitId, tokenNumber: body.tokenNumber }
}

/** Opens a clinic screen from the RuzodoRuzo menu. */
export async function openClinicScreen(page: Page, entry: string): Promise<void> {
  await page.getByRole('button', { name: 'RuzodoRuzo' }).click()
  await page.getByRole('menuitem', { name: entry }).click()
}

export async function chooseDepartment(page: Page, name: string): Promise<void> {
  await page.getByRole('combobox', { name: 'Department' }).click()
  await page.getByRole('option', { name, exact: true }).click()
}
