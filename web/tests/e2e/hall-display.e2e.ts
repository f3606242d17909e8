import { spawn, type ChildProcess } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import type { APIRequestContext } from '@playwright/test'
import { startVisit } from './clinic-helpers'
import { DEMO_FACILITY, DEMO_PASSWORD, STATIC_DIR, expect, signIn, test } from './fixtures'
import { expectAccessible } from './accessibility'

// The waiting-hall display: created and paired from the administration area, shown without any
// sign-in, never naming more of a patient than a first name and an initial, and honest about a
// lost server.

async function apiToken(request: APIRequestContext, base: string, who: string): Promise<string> {
  const res = await request.post(`${base}/auth/login`, {
    data: { username: `${who}@velkor.demo`, password: DEMO_PASSWORD, facilityId: DEMO_FACILITY },
  })
  expect(res.ok()).toBe(true)
  return ((await res.json()) as { token: string }).token
}

async function callVisit(request: APIRequestContext, base: string, token: string, visitId: string) {
  const headers = { Authorization: `Bearer ${token}` }
  const queue = (await (await request.get(`${base}/opd/queue/dept-ent`, { headers })).json()) as {
    queue: { visit_id: string; token_id: string }[]
  }
  const row = queue.queue.find((r) => r.visit_id === visitId)
  expect(row).toBeTruthy()
  const res = await request.patch(`${base}/opd/tokens/${row!.token_id}/call`, { headers })
  expect(res.ok()).toBe(true)
}

/** A display of ENT, room 3, made through the API; answers its pairing code. */
async function entDisplayCode(request: APIRequestContext, base: string): Promise<string> {
  const admin = await apiToken(request, base, 'admin')
  const res = await request.post(`${base}/api/v1/queue-displays`, {
    headers: { Authorization: `Bearer ${admin}` },
    data: { name: 'ENT hall', departments: [{ department_id: 'dept-ent', room: '3' }] },
  })
  expect(res.status()).toBe(201)
  return ((await res.json()) as { data: { pairing_code: string } }).data.pairing_code
}

test('an administrator creates a display, it pairs by code and shows calls without naming the patient', async ({
  page,
  browser,
  server,
  request,
}) => {
  await signIn(page, 'admin')
  await page.goto('/admin/dashboard')
  await page
    .getByRole('navigation', { name: 'Administration' })
    .getByRole('button', { name: 'Hall Displays' })
    .click()
  await expect(page).toHaveURL(/\/admin\/facility\/displays$/)
  await page.getByRole('button', { name: 'New Display' }).click()
  await page.getByLabel('Display Name').fill('Main hall')
  await page.getByRole('combobox', { name: 'Department 1' }).click()
  await page.getByRole('option', { name: 'ENT', exact: true }).click()
  await page.getByRole('textbox', { name: 'Room 1' }).fill('3')
  await page.getByRole('button', { name: 'Create' }).click()
  const notice = page.getByTestId('pairing-code')
  await expect(notice).toContainText('Pairing code for Main hall')
  const code = (await notice.locator('strong').textContent())!.trim()
  await expect(page.getByRole('cell', { name: 'Waiting for pairing' })).toBeVisible()

  // The hall's PC: nobody signs in there; its set-up is reached from the sign-in screen, and the
  // display itself sends an unpaired PC to it.
  const hall = await (await browser.newContext({ baseURL: server.url })).newPage()
  await hall.goto('/display')
  await expect(hall).toHaveURL(/\/display\/setup$/)
  await hall.getByRole('link', { name: 'Back to sign-in' }).click()
  await expectAccessible(hall, 'sign-in with the display set-up entry')
  await hall.getByRole('button', { name: 'Set Up Waiting-Hall Display' }).click()
  await expect(hall).toHaveURL(/\/display\/setup$/)
  await expectAccessible(hall, 'display set-up')
  await hall.getByLabel('Pairing code').fill(code.toLowerCase())
  await hall.getByRole('button', { name: 'Pair display' }).click()
  await expect(hall).toHaveURL(/\/display$/)
  await expect(hall.getByRole('heading', { name: /ENT\s+Room 3/ })).toBeVisible()
  await expect(hall.getByTestId('hall-clock')).toHaveText(/^\d\d:\d\d$/)

  const reception = await apiToken(request, server.url, 'reception')
  const registered = await request.post(`${server.url}/registration/patients`, {
    headers: { Authorization: `Bearer ${reception}` },
    data: { first_name: 'Kiran', last_name: 'Bhatnagar', gender: 'Female', phone: '9811122233' },
  })
  const patient = ((await registered.json()) as { data: { id: string; mrn: string } }).data
  const first = await startVisit(
    request,
    server.url,
    reception,
    { first: '', last: '', id: patient.id },
    'dept-ent',
  )
  const second = await startVisit(
    request,
    server.url,
    reception,
    { first: 'Meenakshi Devi', last: 'Raghunathan' },
    'dept-ent',
  )
  await expect(hall.getByTestId('hall-next')).toContainText(`${second.tokenNumber}`)
  await callVisit(request, server.url, reception, first.visitId)
  const now = hall.getByTestId('hall-now')
  await expect(now).toContainText(`${first.tokenNumber}`)
  await expect(now).toContainText('Kiran B.')
  await expect(now).toHaveClass(/flashing/)
  await expect(hall.getByTestId('hall-next')).toContainText('Meenakshi R.')
  // Privacy: no surname, MRN or phone anywhere on the screen.
  const shown = await hall.locator('body').innerText()
  for (const hidden of ['Bhatnagar', 'Raghunathan', 'Devi', patient.mrn, '9811122233']) {
    expect(shown).not.toContain(hidden)
  }
  // No controls on the running display.
  await expect(
    hall.locator('[data-testid="hall-display"] button, [data-testid="hall-display"] input'),
  ).toHaveCount(0)

  // A further call-out language of the facility, after English and Hindi.
  await page.reload()
  await page.getByRole('button', { name: 'Add Language' }).click()
  await page.getByRole('textbox', { name: 'Language 1' }).fill('mr-IN')
  await page.getByRole('textbox', { name: 'Sentence 1' }).fill('टोकन क्रमांक {token}, खोली {room}')
  await page.getByRole('button', { name: 'Save Languages' }).click()
  await expect(page.getByText('Call-out languages saved.')).toBeVisible()

  // Revoked from the admin screen: the display says so and keeps no token.
  await page.getByRole('button', { name: 'Revoke Main hall' }).click()
  await page.getByRole('button', { name: 'Revoke', exact: true }).click()
  await expect(page.getByRole('cell', { name: 'Revoked' })).toBeVisible()
  await expect(hall.getByRole('alert')).toContainText('no longer paired', { timeout: 20_000 })
  expect(await hall.evaluate(() => localStorage.getItem('velkor-display-token'))).toBeNull()
  await hall.context().close()
})

interface OwnServer {
  url: string
  process: ChildProcess
}

// A server of this test's own, restarted on the same port and data: the hall must see it go and come back.
function startOwnServer(dataDir: string, port = 0): Promise<OwnServer> {
  const child = spawn(
    join(STATIC_DIR, '../server/velkor-devserver'),
    [
      '--port',
      String(port),
      '--data',
      dataDir,
      '--demo',
      '--static',
      STATIC_DIR,
      '--sse-heartbeat-ms',
      '1000',
    ],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  )
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server did not start')), 20_000)
    child.once('exit', (code) => reject(new Error(`server exited (${code})`)))
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const match = /listening on (http:\/\/[^\s]+)/.exec(line)
      if (match?.[1]) {
        clearTimeout(timer)
        child.removeAllListeners('exit')
        resolve({ url: match[1].replace(/\/$/, ''), process: child })
      }
    })
  })
}

async function stopOwnServer(server: OwnServer): Promise<void> {
  const exited = new Promise((resolve) => server.process.once('exit', resolve))
  server.process.kill('SIGTERM')
  await exited
}

test('the display shows "Reconnecting…" while the server is gone and recovers by itself', async ({
  page,
  request,
}) => {
  test.setTimeout(90_000)
  const dataDir = mkdtempSync(join(tmpdir(), 'velkor-hall-'))
  let own = await startOwnServer(dataDir)
  try {
    const code = await entDisplayCode(request, own.url)
    await page.goto(`${own.url}/display/setup`)
    await page.getByLabel('Pairing code').fill(code)
    await page.getByRole('button', { name: 'Pair display' }).click()
    await expect(page.getByRole('heading', { name: /ENT\s+Room 3/ })).toBeVisible()
    await expect(page.getByText('Reconnecting…')).toHaveCount(0)

    const port = Number(new URL(own.url).port)
    await stopOwnServer(own)
    await expect(page.getByText('Reconnecting…')).toBeVisible()
    await expect(page.locator('.hall-columns')).toHaveClass(/stale/)

    own = await startOwnServer(dataDir, port)
    const reception = await apiToken(request, own.url, 'reception')
    const visit = await startVisit(
      request,
      own.url,
      reception,
      { first: 'Farid', last: 'Qureshi' },
      'dept-ent',
    )
    // The stream's own rule reopens it 10 s after the failure; then the board is live again.
    await expect(page.getByText('Reconnecting…')).toHaveCount(0, { timeout: 30_000 })
    await callVisit(request, own.url, reception, visit.visitId)
    await expect(page.getByTestId('hall-now')).toContainText(`${visit.tokenNumber}`)
    await expect(page.getByTestId('hall-now')).toContainText('Farid Q.')
  } finally {
    if (own.process.exitCode === null) await stopOwnServer(own)
    rmSync(dataDir, { recursive: true, force: true })
  }
})
