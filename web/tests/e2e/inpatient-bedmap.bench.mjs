// Scripted measurement (not a test) of the in-patient home at hospital scale: a facility filled
// up to B beds through the administrators' API, A admissions made by 8 clerks at once (their
// latency p50/p99), then in chromium the bed map's first draw and its redraw after a live event.
// Usage: node web/tests/e2e/inpatient-bedmap.bench.mjs [beds=1000] [admissions=800]
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from '@playwright/test'
import { repo, startDevServer } from './bench-server.mjs'

const beds = Number(process.argv[2] ?? 1000)
const admissions = Number(process.argv[3] ?? 800)
const PASSWORD = process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026'
const CLERKS = 8

const startServer = (dataDir) =>
  startDevServer(dataDir, ['--static', join(repo, 'build/web-local')])

const percentile = (sorted, p) =>
  sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]

async function call(url, token, method, path, body) {
  const response = await fetch(`${url}${path}`, {
    method,
    headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  })
  const text = await response.text()
  if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${text}`)
  return text ? JSON.parse(text) : null
}

async function login(url, username) {
  const body = await fetch(`${url}/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username, password: PASSWORD, facilityId: 'velkor-demo' }),
  }).then((r) => r.json())
  return body.token
}

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
const { child, url } = await startServer(dataDir)
try {
  const admin = await login(url, 'admin@velkor.demo')
  const clerk = await login(url, 'reception@velkor.demo')
  let total = (await call(url, admin, 'GET', '/zuruvav/bed-map')).wards.reduce(
    (n, w) => n + w.beds.length,
    0,
  )
  for (let ward = 0; total < beds; ward++) {
    const created = await call(url, admin, 'POST', '/api/v1/wards', {
      name: `Block ${ward + 1}`,
      ward_type: 'GENERAL',
      is_active: true,
    })
    for (let b = 1; b <= 40 && total < beds; b++, total++) {
      await call(url, admin, 'POST', '/api/v1/beds', {
        ward_id: created.data.id,
        bed_number: `B${ward + 1}-${b}`,
        bed_type: 'STANDARD',
        daily_rent: 900,
        status: 'AVAILABLE',
        is_active: true,
      })
    }
  }
  const free = (await call(url, admin, 'GET', '/zuruvav/bed-map')).wards.flatMap((w) =>
    w.beds.filter((b) => b.status === 'AVAILABLE').map((b) => ({ ward: w.id, bed: b.id })),
  )
  const admitted = new Set(
    (await call(url, admin, 'GET', '/zuruvav/admissions?status=ACTIVE')).map((a) => a.patient_id),
  )
  // Patients registered through reception's API, five more than needed for the redraw rounds.
  const patients = []
  const needed = Math.max(0, admissions - admitted.size) + 5
  for (let n = 0; n < needed; n++) {
    const body = await call(url, clerk, 'POST', '/registration/patients', {
      first_name: 'Bench',
      last_name: `Patient${'abcdefghij'[n % 10]}${'abcdefghij'[Math.floor(n / 10) % 10]}${'abcdefghij'[Math.floor(n / 100) % 10]}`,
      gender: n % 2 ? 'Male' : 'Female',
    })
    patients.push(body.data.id)
  }
  const wanted = Math.min(admissions - admitted.size, free.length - 5, patients.length - 5)
  const latencies = []
  let next = 0
  await Promise.all(
    Array.from({ length: CLERKS }, async () => {
      while (next < wanted) {
        const i = next++
        const start = performance.now()
        await call(url, clerk, 'POST', '/zuruvav/admissions', {
          patient_id: patients[i],
          ward_id: free[i].ward,
          bed_id: free[i].bed,
          attending_doctor_id: 'user-doctor',
        })
        latencies.push(performance.now() - start)
      }
    }),
  )
  latencies.sort((a, b) => a - b)
  console.log(
    `${total} beds, ${wanted + admitted.size} active admissions; admission at ${CLERKS} clerks: ` +
      `p50 ${percentile(latencies, 50).toFixed(1)} ms, p99 ${percentile(latencies, 99).toFixed(1)} ms`,
  )

  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run'],
  })
  const page = await browser.newPage({ viewport: { width: 1366, height: 768 } })
  await page.goto(`${url}/login`)
  await page.getByLabel('Email').fill('nurse@velkor.demo')
  await page.getByLabel('Password').fill(PASSWORD)
  await page.getByLabel('Facility ID').fill('velkor-demo')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL('**/reception')
  const draws = []
  const redraws = []
  for (let round = 0; round < 5; round++) {
    const start = Date.now()
    await page.goto(`${url}/ipd`)
    await page
      .locator('[data-bed]')
      .nth(total - 1)
      .waitFor()
    draws.push(Date.now() - start)
    // Redraw: a bed moves elsewhere; the stream's event reloads the map in the page.
    const bed = free[wanted + round]
    const changed = page.locator(`[data-status="OCCUPIED"]`)
    const before = await changed.count()
    const t0 = Date.now()
    await call(url, clerk, 'POST', '/zuruvav/admissions', {
      patient_id: patients[wanted + round],
      ward_id: bed.ward,
      bed_id: bed.bed,
      attending_doctor_id: 'user-doctor',
    })
    await page.waitForFunction(
      (n) => document.querySelectorAll('[data-status="OCCUPIED"]').length > n,
      before,
    )
    redraws.push(Date.now() - t0)
  }
  draws.sort((a, b) => a - b)
  redraws.sort((a, b) => a - b)
  console.log(
    `bed map of ${total} beds: first draw (navigation to all tiles) median ${percentile(draws, 50)} ms;` +
      ` redraw after an admission (request, event, reload, draw) median ${percentile(redraws, 50)} ms`,
  )
  await browser.close()
} finally {
  child.kill()
  rmSync(dataDir, { recursive: true, force: true })
}
