// Scripted browser measurement (not a test): the pharmacy inventory with N stock batches. Prints
// the time from the menu click to the first rows drawn (the list's request and its size with
// it) and from a filter keystroke to the filtered rows. Usage:
//   node web/tests/e2e/pharmacy-inventory.bench.mjs [batches=5000] [rounds=3]
import { execFileSync } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from '@playwright/test'
import { repo, startDevServer } from './bench-server.mjs'

const batches = Number(process.argv[2] ?? 5000)
const rounds = Number(process.argv[3] ?? 3)

const startServer = (dataDir) =>
  startDevServer(dataDir, ['--static', join(repo, 'build/web-local')])

// Batches spread over the demo formulary, expiring over the next two years.
function seedBatches(dataDir) {
  execFileSync('sqlite3', [
    join(dataDir, 'velkor.db'),
    `CREATE TEMP TABLE d AS SELECT id, row_number() OVER (ORDER BY id) - 1 AS rn FROM drug_catalog;
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${batches})
     INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number, expiry_date,
       quantity_in_stock, reorder_level, unit_price_paise, created_at)
     SELECT 'bench-' || i, 'velkor-demo', d.id, 'BN' || printf('%06d', i),
       date('now', '+' || (30 + i % 700) || ' days'), i % 200, 10, 1000 + i, '2026-01-01T00:00:00Z'
     FROM n JOIN d ON d.rn = i % (SELECT count(*) FROM d);`,
  ])
}

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
let server = await startServer(dataDir)
server.child.removeAllListeners('exit')
server.child.kill()
await new Promise((resolve) => server.child.once('exit', resolve))
seedBatches(dataDir)
server = await startServer(dataDir)
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
})
try {
  for (let round = 0; round < rounds; round++) {
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } })
    await page.goto(`${server.url}/login`)
    await page.getByLabel('Email').fill('pharmacy@velkor.demo')
    await page.getByLabel('Password').fill(process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026')
    await page.getByLabel('Facility ID').fill('velkor-demo')
    await page.getByRole('button', { name: 'Sign In' }).click()
    await page.waitForURL('**/reception')
    await page.goto(`${server.url}/pharmacy`)
    const menu = page.getByRole('button', { name: 'ZirIrave' })
    await menu.click()
    const listAnswer = page.waitForResponse((r) => r.url().endsWith('/zirirave/inventory'))
    const start = Date.now()
    await page.getByRole('menuitem', { name: 'Inventory' }).click()
    const answer = await listAnswer
    const answered = Date.now() - start
    const rows = page.getByTestId('inventory-table').locator('tbody tr')
    await rows.first().waitFor({ timeout: 60_000 })
    const drawn = Date.now() - start
    const inDom = await rows.count()
    const encoding = (await answer.allHeaders())['content-encoding'] ?? 'none'
    const filterStart = Date.now()
    await page.getByLabel('Filter inventory').fill('BN00421')
    await page.waitForFunction(
      () => document.querySelectorAll('[data-testid=inventory-table] tbody tr').length < 20,
    )
    console.log(
      `round ${round + 1}: list answered ${answered} ms (${encoding}), first rows ${drawn} ms,` +
        ` ${inDom} rows in the page, filter ${Date.now() - filterStart} ms`,
    )
    await page.close()
  }
} finally {
  await browser.close()
  server.child.kill()
  rmSync(dataDir, { recursive: true, force: true })
}
