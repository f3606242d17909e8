import { execFileSync } from 'node:child_process'
import type { APIRequestContext, Page } from '@playwright/test'
import { sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

async function openLabScreen(page: Page, entry: string): Promise<void> {
  await page.getByRole('button', { name: 'ZodOza' }).click()
  await page.getByRole('menuitem', { name: entry }).click()
}

async function api<T>(
  request: APIRequestContext,
  base: string,
  token: string,
  method: 'get' | 'post',
  path: string,
  data?: unknown,
): Promise<T> {
  const res = await request[method](`${base}${path}`, {
    headers: { Authorization: `Bearer ${token}` },
    data,
  })
  expect(res.ok(), `${path}: ${await res.text()}`).toBe(true)
  return (await res.json()) as T
}

interface Test {
  id: string
  test_code: string
}

test('an ordered test goes from accession with a scannable label to a signed PDF report', async ({
  page,
  request,
  server,
}, testInfo) => {
  // The desk's order, placed as the doctor's desk places it.
  await signIn(page, 'doctor')
  const doctor = await sessionToken(page)
  const last = uniqueLastName('Lab')
  const visit = await startVisit(request, server.url, doctor, { first: 'Kavita', last }, 'dept-ent')
  const catalog = (
    await api<{ data: Test[] }>(request, server.url, doctor, 'get', '/zodoza/catalog')
  ).data
  const code = (c: string) => catalog.find((t) => t.test_code === c)!.id
  await api(request, server.url, doctor, 'post', '/zodoza/orders', {
    patientId: visit.patientId,
    visitId: visit.visitId,
    testIds: [code('SGPT'), code('HBSAG')],
  })

  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'lab')
  await page.goto('/lab')
  await expect(page.getByTestId('stat-pending')).toHaveText(/\d+/)
  await openLabScreen(page, 'Sample Accession')
  const card = page.getByTestId('pending-order').filter({ hasText: last })
  await expect(card).toContainText('HBsAg, SGPT (ALT)')
  await card.getByRole('button', { name: 'Accession Serum' }).click()

  // The order leaves the list (all its tests are collected), the barcode stays on screen.
  const kept = page.getByTestId('accessioned-label').filter({ hasText: `Kavita ${last}` })
  await expect(kept).toContainText(`Kavita ${last} (Serum)`)
  await expect(card).toHaveCount(0)
  const barcode = (await kept.locator('strong').textContent())!.trim()
  expect(barcode).toMatch(/^LAB\d{7}$/)

  // "Print Barcode" prints the label alone; the label's bars decode to the sample's number.
  await page.evaluate(() => {
    ;(window as unknown as { printed: number }).printed = 0
    window.print = () => {
      ;(window as unknown as { printed: number }).printed += 1
    }
  })
  await kept.getByRole('button', { name: 'Print Barcode' }).click()
  expect(await page.evaluate(() => (window as unknown as { printed: number }).printed)).toBe(1)
  const label = page.getByTestId('sample-label')
  await label.evaluate((el) => {
    el.classList.add('lab-label-preview')
    ;(el as HTMLElement).style.zoom = '4'
  })
  await expect(label).toContainText(`Kavita ${last}`)
  const shot = testInfo.outputPath('label.png')
  await label.screenshot({ path: shot })
  expect(execFileSync('zbarimg', ['-q', '--raw', shot]).toString().trim()).toBe(barcode)
  await label.evaluate((el) => el.classList.remove('lab-label-preview'))

  // Results: the server flags the high ALT and the reactive HBsAg.
  await openLabScreen(page, 'Worklist')
  const sample = page.getByTestId('sample-card').filter({ hasText: barcode })
  const row = (name: string) => sample.getByTestId('result-row').filter({ hasText: name })
  await row('SGPT').getByRole('button', { name: 'Save SGPT (ALT)' }).click()
  await expect(row('SGPT')).toContainText('Enter a numeric or text value before saving.')
  await row('SGPT').getByLabel('SGPT (ALT) numeric result').fill('112')
  await row('SGPT').getByRole('button', { name: 'Save SGPT (ALT)' }).click()
  await expect(row('SGPT')).toContainText('Saved — Abnormal flag: H')
  await expect(row('SGPT')).toContainText('Entered')
  await row('HBsAg').getByLabel('HBsAg text result').fill('Reactive')
  await row('HBsAg').getByLabel('HBsAg text result').press('Enter')
  await expect(row('HBsAg')).toContainText('Saved — Abnormal flag: A')

  // Sign-off, then the report opens in the document view: its pages drawn, saved under its name.
  await openLabScreen(page, 'Report Signoff')
  const signoff = page.getByTestId('signoff-card').filter({ hasText: barcode })
  await expect(signoff).toContainText('112 U/L')
  await signoff.getByRole('button', { name: 'Finalize & Sign Off' }).click()
  await expect(page.getByText('Report finalized and signed off.')).toBeVisible()
  await expect(signoff).toHaveCount(0)
  const signed = page.getByTestId('signed-report').filter({ hasText: barcode })
  await signed.getByRole('button', { name: 'Open Report' }).click()
  const view = page.getByRole('dialog', { name: new RegExp(`^Lab report ${barcode}`) })
  await expect(view.getByRole('img', { name: 'Page 1 of 1' })).toBeVisible()
  await expect(page.getByRole('alert')).toHaveCount(0)
  const download = page.waitForEvent('download')
  await view.getByRole('button', { name: 'Save' }).click()
  expect((await download).suggestedFilename()).toMatch(
    new RegExp(`^Lab report ${barcode} .+\\.pdf$`),
  )
  await view.getByRole('button', { name: 'Close' }).click()
  await expect(view).toHaveCount(0)
})

test('each card prints its own tube label, and the label page size ends with the label print', async ({
  page,
  request,
  server,
}) => {
  // Two patients' orders, each with a serum and a urine test: after the serum sample each card
  // stays listed with its own "Print Barcode".
  await signIn(page, 'doctor')
  const doctor = await sessionToken(page)
  const catalog = (
    await api<{ data: (Test & { sample_type: string })[] }>(
      request,
      server.url,
      doctor,
      'get',
      '/zodoza/catalog',
    )
  ).data
  const of = (type: string) => catalog.find((t) => t.sample_type === type)!.id
  const names = [
    { first: 'Aditi', last: uniqueLastName('Naidu') },
    { first: 'Vikram', last: uniqueLastName('Nair') },
  ]
  for (const name of names) {
    const visit = await startVisit(request, server.url, doctor, name, 'dept-ent')
    await api(request, server.url, doctor, 'post', '/zodoza/orders', {
      patientId: visit.patientId,
      visitId: visit.visitId,
      testIds: [of('Serum'), of('Urine')],
    })
  }

  await page.evaluate(() => localStorage.clear())
  await signIn(page, 'lab')
  // A browser's print: the label as it stands while the dialog is open, then "afterprint".
  await page.addInitScript(() => {
    const w = window as unknown as { printedLabels: string[] }
    w.printedLabels = []
    window.print = () => {
      const label = document.querySelector('[data-testid="sample-label"]')
      w.printedLabels.push(label?.textContent?.replace(/\s+/g, ' ').trim() ?? '')
      window.dispatchEvent(new Event('afterprint'))
    }
  })
  const printed = () =>
    page.evaluate(() => (window as unknown as { printedLabels: string[] }).printedLabels)
  await page.goto('/lab')
  await openLabScreen(page, 'Sample Accession')
  const cards = names.map((n) =>
    page.getByTestId('pending-order').filter({ hasText: `${n.first} ${n.last}` }),
  )
  const barcodes: string[] = []
  for (const card of cards) {
    await card.getByRole('button', { name: 'Accession Serum' }).click()
    const done = card.getByText(/Sample accessioned\. Barcode: LAB\d{7}/)
    await expect(done).toBeVisible()
    barcodes.push(/LAB\d{7}/.exec((await done.textContent())!)![0])
  }
  expect(barcodes[0]).not.toBe(barcodes[1])

  // The first card, accessioned first, prints its own patient's label, not the newest one.
  await cards[0]!.getByRole('button', { name: 'Print Barcode' }).click()
  await cards[1]!.getByRole('button', { name: 'Print Barcode' }).click()
  const [first, second] = await printed()
  expect(first).toContain(`${names[0]!.first} ${names[0]!.last}`)
  expect(first).toContain(barcodes[0])
  expect(first).toContain('Serum')
  expect(first).not.toContain(barcodes[1])
  expect(second).toContain(`${names[1]!.first} ${names[1]!.last}`)
  expect(second).toContain(barcodes[1])
  // The screen's list of samples made here prints each one's own label too.
  await page
    .getByTestId('accessioned-label')
    .filter({ hasText: barcodes[0] })
    .getByRole('button', { name: `Print barcode ${barcodes[0]}` })
    .click()
  expect((await printed())[2]).toContain(`${names[0]!.first} ${names[0]!.last}`)

  // After the label prints, the window's next print is on ordinary paper again.
  const pdf = (await page.pdf({ preferCSSPageSize: true })).toString('latin1')
  const box = /\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/.exec(pdf)
  expect(box, 'the PDF has a page box').not.toBeNull()
  expect(Number(box![1])).toBeGreaterThan(400) // a 50 mm label would be 142 points wide
})

test('a failed price load cannot overwrite the stored payer prices', async ({ page }) => {
  await signIn(page, 'admin')
  await page.goto('/lab')
  let writes = 0
  await page.route('**/zodoza/catalog/*/prices', (route) =>
    route.request().method() === 'GET'
      ? route.fulfill({ status: 500, body: 'oops' })
      : (writes++, route.continue()),
  )
  await openLabScreen(page, 'Test Catalog')
  const row = page.getByTestId('catalog-row').filter({ hasText: 'Haemoglobin' }).first()
  await row.getByRole('button', { name: /^Pricing of/ }).click()
  const dialog = page.getByRole('dialog', { name: /Pricing:/ })
  await expect(dialog).toContainText('Failed to load custom prices.')
  await expect(dialog.getByRole('button', { name: 'Save Prices' })).toBeDisabled()
  expect(writes).toBe(0)
  await dialog.getByRole('button', { name: 'Cancel' }).click()

  // A new test: the server's refusal shows in the dialog, which keeps what was typed.
  await page.getByRole('button', { name: 'Add New Test' }).click()
  const form = page.getByRole('dialog', { name: 'Add New Test' })
  await form.getByPlaceholder('e.g. GLU').fill('hb')
  await form.getByPlaceholder('e.g. Fasting Glucose').fill('हीमोग्लोबिन '.repeat(12).trim())
  await form.getByRole('button', { name: 'Save Test' }).click()
  await expect(form).toContainText('A test with code hb already exists')
  await form.getByPlaceholder('e.g. GLU').fill('HB-DEV')
  await form.getByRole('button', { name: 'Save Test' }).click()
  await expect(form).toHaveCount(0)
  await expect(page.getByTestId('catalog-row').filter({ hasText: 'HB-DEV' })).toBeVisible()
})

test('a QC run is recorded once however often Save is pressed', async ({ page }) => {
  await signIn(page, 'lab')
  await page.goto('/lab')
  let posts = 0
  page.on('request', (r) => {
    if (r.method() === 'POST' && r.url().endsWith('/zodoza/qc')) posts++
  })
  await openLabScreen(page, 'QC Logs')
  await page.getByRole('button', { name: 'Save QC Log' }).click()
  await expect(
    page.getByText('Please fill out Test, Expected Value, and Actual Value.'),
  ).toBeVisible()
  await page.getByRole('combobox', { name: 'Test' }).click()
  await page.getByRole('option', { name: 'Fasting Blood Sugar' }).click()
  await page.getByPlaceholder('e.g. 100-110').fill('100-110')
  await page.getByPlaceholder('e.g. 105').fill('  ')
  await page.getByRole('button', { name: 'Save QC Log' }).click()
  await expect(
    page.getByText('Please fill out Test, Expected Value, and Actual Value.'),
  ).toBeVisible()
  await page.getByPlaceholder('e.g. 105').fill('118')
  await page.getByRole('combobox', { name: 'Status' }).click()
  await page.getByRole('option', { name: 'FAIL' }).click()
  await page.getByRole('button', { name: 'Save QC Log' }).dblclick()
  await expect(page.getByText('QC log added successfully.')).toBeVisible()
  const rows = page.getByTestId('qc-row')
  await expect(rows).toHaveCount(1)
  await expect(rows.first()).toContainText('Deepa Joshi')
  await expect(rows.first().getByText('FAIL')).toHaveCSS('font-weight', '700')
  expect(posts).toBe(1)
  // The test, level and status stay for the next run; the values are emptied.
  await expect(page.getByPlaceholder('e.g. 105')).toHaveValue('')
  await expect(page.getByRole('combobox', { name: 'Test' })).toContainText('Fasting Blood Sugar')
})
