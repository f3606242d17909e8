// Scripted browser measurement (not a test): the OPD queue board with N waiting tokens in one
// department, and the doctor's desk switching between two of them. Prints the time from choosing
// the department to every card drawn, from a token called elsewhere to the board redrawn through
// the live stream, and from a click on another patient to that patient's desk. Usage:
//   node web/tests/e2e/clinic-board.bench.mjs [tokens=500] [rounds=3]
import { execFileSync } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from '@playwright/test'
import { repo, startDevServer } from './bench-server.mjs'

const tokens = Number(process.argv[2] ?? 500)
const rounds = Number(process.argv[3] ?? 3)
const password = process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026'

const startServer = (dataDir) =>
  startDevServer(dataDir, ['--static', join(repo, 'build/web-local')])

// N patients waiting in ENT on the facility's day (the day of the demo's waiting visits).
function seedTokens(dataDir) {
  execFileSync('sqlite3', [
    join(dataDir, 'velkor.db'),
    `CREATE TEMP TABLE day AS SELECT visit_date AS d FROM opd_visits
       WHERE facility_id = 'velkor-demo' ORDER BY visit_date DESC LIMIT 1;
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${tokens})
     INSERT INTO patients (id, facility_id, mrn, mrn_number, first_name, last_name, gender,
       first_name_lc, last_name_lc, full_name_lc, mrn_lc, created_at, updated_at)
     SELECT 'bench-p' || i, 'velkor-demo', 'BENCH' || i, 900000 + i, 'Bench' || i, 'Patient',
       'Female', 'bench' || i, 'patient', 'bench' || i || ' patient', 'bench' || i,
       '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z' FROM n;
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${tokens})
     INSERT INTO opd_visits (id, facility_id, patient_id, department_id, visit_date, visit_status,
       created_at, updated_at)
     SELECT 'bench-v' || i, 'velkor-demo', 'bench-p' || i, 'dept-ent', (SELECT d FROM day),
       'WAITING', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z' FROM n;
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${tokens})
     INSERT INTO opd_tokens (id, visit_id, department_id, token_date, token_number, queue_place,
       created_at)
     SELECT 'bench-t' || i, 'bench-v' || i, 'dept-ent', (SELECT d FROM day), 1000 + i, 1000 + i,
       '2026-01-01T00:00:00Z' FROM n;`,
  ])
}

async function signIn(page, url, role) {
  await page.goto(`${url}/login`)
  await page.getByLabel('Email').fill(`${role}@velkor.demo`)
  await page.getByLabel('Password').fill(password)
  await page.getByLabel('Facility ID').fill('velkor-demo')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL('**/reception')
}

async function openScreen(page, entry) {
  await page.getByRole('button', { name: 'RuzodoRuzo' }).click()
  await page.getByRole('menuitem', { name: entry }).click()
}

async function chooseEnt(page) {
  await page.getByRole('combobox', { name: 'Department' }).click()
  await page.getByRole('option', { name: 'ENT', exact: true }).click()
}

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
let server = await startServer(dataDir)
server.child.removeAllListeners('exit')
server.child.kill()
await new Promise((resolve) => server.child.once('exit', resolve))
seedTokens(dataDir)
server = await startServer(dataDir)
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
})
try {
  for (let round = 0; round < rounds; round++) {
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } })
    await signIn(page, server.url, 'nurse')
    await page.goto(`${server.url}/opd`)
    await openScreen(page, 'OPD Queue')
    await page.getByRole('combobox', { name: 'Department' }).waitFor()
    const cards = page.getByTestId('token-card')
    // Timed in the page: the board's own frames keep its main thread busy, so an answer to the
    // test's polling would come late. The mark is the first frame after the first card is in.
    await page.evaluate(() => {
      window.__boardStart = performance.now()
      new MutationObserver((_, observer) => {
        // The default department's board is up already; ENT's cards are the bench's patients.
        const cards = [...document.querySelectorAll('[data-testid=token-card]')]
        if (!cards.some((card) => card.textContent?.includes('Bench'))) return
        observer.disconnect()
        requestAnimationFrame(() => (window.__firstCard = performance.now()))
      }).observe(document.body, { childList: true, subtree: true })
    })
    let start = Date.now()
    await chooseEnt(page)
    await page.waitForFunction(() => window.__firstCard !== undefined)
    const firstCard = Math.round(
      await page.evaluate(() => window.__firstCard - window.__boardStart),
    )
    // The board draws its top first and the rest over the next frames.
    await page.waitForFunction((n) => {
      const all = document.querySelectorAll('[data-testid=token-card]')
      return all.length >= n && [...all].every((c) => c.textContent)
    }, tokens)
    const drawn = Date.now() - start
    const inDom = await cards.count()

    // Called elsewhere: the board learns it from the stream and redraws.
    const token = await page.evaluate(() => localStorage.getItem('velkor_token'))
    const called = `bench-t${round + 1}`
    start = Date.now()
    await fetch(`${server.url}/opd/tokens/${called}/call`, {
      method: 'PATCH',
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: '{}',
    })
    await page
      .getByRole('article', { name: `Token ${1000 + round + 1}` })
      .filter({ hasText: 'CALLED' })
      .waitFor()
    const redraw = Date.now() - start

    // The desk: open one patient, then time the switch to another.
    await page.goto(`${server.url}/opd`)
    await openScreen(page, 'DirIrar (Consultation)')
    await chooseEnt(page)
    const rows = page.getByTestId('desk-queue-row')
    await rows.nth(10).click()
    await page.getByTestId('patient-banner').waitFor()
    const target = (await rows.nth(20).innerText()).split('\n').find((l) => l.startsWith('Bench'))
    start = Date.now()
    await rows.nth(20).click()
    await page.getByTestId('patient-banner').filter({ hasText: target }).waitFor()
    await page.waitForLoadState('networkidle')
    const switched = Date.now() - start
    console.log(
      `round ${round + 1}: ${tokens} tokens, first card ${firstCard} ms, all drawn ${drawn} ms` +
        ` (${inDom} cards in the page), redraw after a call ${redraw} ms,` +
        ` patient switch ${switched} ms`,
    )
    await page.close()
  }
} finally {
  await browser.close()
  server.child.kill()
  rmSync(dataDir, { recursive: true, force: true })
}
