import type { Page } from '@playwright/test'
import { sessionToken } from './clinic-helpers'
import { expect, signIn, test } from './fixtures'

test.describe.configure({ timeout: 120_000 })

interface Month {
  month: string
  alos_days: number | null
  bed_occupancy_pct: number | null
  readmission_pct: number | null
  mortality_pct: number | null
  assessment_median_minutes: number | null
  consent_pct: number | null
  checklist_pct: number | null
}

async function openNabh(page: Page) {
  await page.getByRole('button', { name: 'ZuruVAV' }).click()
  await page.getByRole('menuitem', { name: 'NABH Incidents' }).click()
}

async function closeNabh(page: Page) {
  await page.locator('[data-close="ipd.nabh"]').click()
  await expect(page.getByRole('tab', { name: 'NABH' })).toHaveCount(0)
}

test('the screen says when its figures cannot be had, and never shows numbers then', async ({
  page,
}) => {
  await signIn(page, 'nurse')
  // The server out of reach: the one failure text and nothing else.
  let serverDown = true
  await page.route('**/api/v1/wards**', (route) => (serverDown ? route.abort() : route.continue()))
  await page.route('**/zuruvav/quality/**', (route) =>
    serverDown
      ? route.abort()
      : // A server without the computation answers 404.
        route.fulfill({
          status: 404,
          contentType: 'application/json',
          body: '{"error":"Not found"}',
        }),
  )
  await openNabh(page)
  await expect(page.getByText('Failed to load NABH metrics')).toBeVisible()
  await expect(page.getByRole('heading', { name: 'NABH Quality Indicators (IPD)' })).toHaveCount(0)
  await closeNabh(page)

  // Said plainly, and no tiles (a fresh page: the frame keeps a closed screen's state).
  serverDown = false
  await page.reload()
  await openNabh(page)
  await expect(
    page.getByText('The quality indicators are not available from this server.'),
  ).toBeVisible()
  await expect(page.getByTestId('nabh-tile')).toHaveCount(0)
})

test('a doctor sees the indicators the server computed from the demo history', async ({
  page,
  request,
  server,
}) => {
  await signIn(page, 'doctor')
  const token = await sessionToken(page)
  const res = await request.get(`${server.url}/zuruvav/quality/nabh-ipd`, {
    headers: { Authorization: `Bearer ${token}` },
  })
  expect(res.status()).toBe(200)
  const body = (await res.json()) as { months: Month[] }
  expect(body.months).toHaveLength(6)
  const before = body.months[4]!
  const now = body.months[5]!
  const pct = (v: number | null) => (v === null ? 'No data' : `${v.toFixed(1)}%`)

  await openNabh(page)
  await expect(page.getByRole('heading', { name: 'NABH Quality Indicators (IPD)' })).toBeVisible()
  await expect(page.getByText('Monthly Aggregates')).toBeVisible()
  await expect(page.getByTestId('nabh-tile-value')).toHaveText([
    now.alos_days === null ? 'No data' : `${now.alos_days.toFixed(1)} Days`,
    pct(now.bed_occupancy_pct),
    pct(now.readmission_pct),
    pct(now.mortality_pct),
  ])
  if (now.bed_occupancy_pct !== null && before.bed_occupancy_pct !== null) {
    const delta =
      Number(now.bed_occupancy_pct.toFixed(1)) - Number(before.bed_occupancy_pct.toFixed(1))
    // The bed occupancy tile's (the length-of-stay tile has none in a month without discharges).
    const occupancyTile = page.getByTestId('nabh-tile').nth(1)
    await expect(occupancyTile.getByTestId('nabh-tile-change')).toContainText(
      Math.abs(delta).toFixed(1),
    )
  }

  // Both charts draw six months and say so to a screen reader.
  for (const name of ['ALOS by month', 'Bed occupancy by month']) {
    const chart = page.getByRole('img', { name: new RegExp(`^${name}: `) })
    await expect(chart).toBeVisible()
    expect((await chart.getAttribute('aria-label'))!.split(', ')).toHaveLength(6)
  }

  const rows = page.getByTestId('nabh-compliance-row')
  await expect(rows).toHaveCount(4)
  const minutes = now.assessment_median_minutes
  await expect(rows.nth(0)).toContainText(
    minutes === null ? 'No data' : `${Math.round(minutes)} mins`,
  )
  await expect(rows.nth(2)).toContainText('Not recorded')
  await expect(rows.nth(2)).toContainText('Not Monitored')
  const share = (v: number | null) =>
    v === null ? 'No data' : `${(Math.floor(v * 10) / 10).toFixed(1)}%`
  await expect(rows.nth(1)).toContainText(share(now.consent_pct))
  await expect(rows.nth(3)).toContainText(share(now.checklist_pct))
})
