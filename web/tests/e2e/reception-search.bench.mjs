// Scripted browser measurement (not a test): with a registry of N patients, the time from the
// last keystroke in the reception search panel to the result rows being drawn. The figure
// includes the 300 ms wait after the last keystroke. Usage:
//   node web/tests/e2e/reception-search.bench.mjs [patients=100000] [rounds=5]
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from '@playwright/test'
import { repo, startDevServer } from './bench-server.mjs'

const patients = Number(process.argv[2] ?? 100000)
const rounds = Number(process.argv[3] ?? 5)
const QUERIES = ['Aarav', 'Patel', 'Neha Rao', 'Kavita Iyer', '98765', 'Deepika Nair']

const startServer = (dataDir) =>
  startDevServer(dataDir, [
    '--seed-patients',
    String(patients),
    '--static',
    join(repo, 'build/web-local'),
  ])

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]
}

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
const seedStart = Date.now()
const { child, url } = await startServer(dataDir)
console.log(
  `server with ${patients} patients ready in ${((Date.now() - seedStart) / 1000).toFixed(1)} s`,
)
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
})
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } })
  await page.goto(`${url}/login`)
  await page.getByLabel('Email').fill('reception@velkor.demo')
  await page.getByLabel('Password').fill(process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026')
  await page.getByLabel('Facility ID').fill('velkor-demo')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL('**/reception')
  const field = page.getByLabel('Search patients')
  await field.waitFor()

  // In the page: the time of the last input event, and the frame after the rows replace the
  // placeholders; plus the search request's own duration from the resource timings.
  await page.evaluate(() => {
    const bench = { lastKey: 0, drawn: 0 }
    window.__bench = bench
    const input = document.querySelector('input[aria-label="Search patients"]')
    input.addEventListener('input', () => {
      bench.lastKey = performance.now()
      bench.drawn = 0
    })
    const results = input.closest('.search-panel')
    new MutationObserver(() => {
      const rows = results.querySelector('[data-testid="patient-row"]')
      const placeholder = results.querySelector('[data-testid="search-placeholder"]')
      if (rows && !placeholder && bench.drawn === 0) {
        requestAnimationFrame(() => requestAnimationFrame((t) => (bench.drawn = bench.drawn || t)))
      }
    }).observe(results, { childList: true, subtree: true, characterData: true })
  })

  const totals = []
  const requests = []
  for (let round = 0; round < rounds; round++) {
    for (const query of QUERIES) {
      await field.fill('')
      await page.getByText('Start typing to search for a patient.').waitFor()
      await page.evaluate(() => performance.clearResourceTimings())
      await field.pressSequentially(query, { delay: 60 })
      await page.waitForFunction(() => window.__bench.drawn > 0, null, { timeout: 30_000 })
      const { total, request } = await page.evaluate(() => {
        const entry = performance
          .getEntriesByType('resource')
          .filter((e) => e.name.includes('/registration/search'))
          .at(-1)
        return {
          total: window.__bench.drawn - window.__bench.lastKey,
          request: entry?.duration ?? NaN,
        }
      })
      totals.push(total)
      requests.push(request)
    }
  }
  const sorted = (list) => [...list].sort((a, b) => a - b)
  const t = sorted(totals)
  const r = sorted(requests)
  const ms = (v) => `${v.toFixed(0)} ms`
  console.log(
    `searches: ${t.length} (${QUERIES.length} queries x ${rounds} rounds), up to 15 rows each`,
  )
  console.log(
    `last keystroke -> rows drawn: p50 ${ms(percentile(t, 50))}, p90 ${ms(percentile(t, 90))}, max ${ms(t.at(-1))} (includes the 300 ms wait)`,
  )
  console.log(
    `  of which the search request: p50 ${ms(percentile(r, 50))}, p90 ${ms(percentile(r, 90))}, max ${ms(r.at(-1))}`,
  )
} finally {
  await browser.close()
  child.kill('SIGTERM')
  await new Promise((resolve) => child.once('exit', resolve))
  rmSync(dataDir, { recursive: true, force: true })
}
