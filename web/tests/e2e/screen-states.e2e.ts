import type { Page, Route } from '@playwright/test'
import { openClinicScreen } from './clinic-helpers'
import { expect, signIn, test } from './fixtures'

// Loading, empty, failed and done are four states a screen tells apart: a failed or unfinished
// load never reads as an empty list or as real figures, and one action's message replaces the last.
test.describe.configure({ timeout: 90_000 })

/** Holds matching requests until `release` is called, then lets them through or fails them. */
async function hold(page: Page, url: string) {
  const held: Route[] = []
  let settle: ((route: Route) => Promise<void>) | null = null
  await page.route(url, async (route) => {
    if (settle) return settle(route)
    held.push(route)
  })
  return {
    async waitHeld() {
      await expect.poll(() => held.length).toBeGreaterThan(0)
    },
    async release(how: 'pass' | 'fail') {
      settle = (route) => (how === 'pass' ? route.continue() : route.abort())
      for (const route of held.splice(0)) await settle(route)
    },
  }
}

test('the OPD queue says loading and failure instead of "No patients in queue"', async ({
  page,
}) => {
  await signIn(page, 'reception')
  const queue = await hold(page, '**/opd/queue/*')
  await openClinicScreen(page, 'OPD Queue')
  await queue.waitHeld()
  await expect(page.getByText('Loading queue...')).toBeVisible()
  await expect(page.getByTestId('queue-empty')).toHaveCount(0)
  await queue.release('fail')
  await expect(page.getByRole('alert')).toContainText('The queue could not be loaded.')
  await expect(page.getByTestId('queue-empty')).toHaveCount(0)
})

test('the desk\'s queue says a failed load instead of "No patients waiting."', async ({ page }) => {
  await signIn(page, 'doctor')
  await page.route('**/opd/queue/*', (route) => route.abort())
  await openClinicScreen(page, 'DirIrar (Consultation)')
  const desk = page.getByTestId('desk')
  await expect(desk.getByRole('alert')).toContainText('The queue could not be loaded.')
  await expect(desk.getByText('No patients waiting.')).toHaveCount(0)
})

test('the in-patient figures read as unknown while the bed map loads and after it failed', async ({
  page,
}) => {
  await signIn(page, 'nurse')
  const map = await hold(page, '**/zuruvav/bed-map')
  await page.goto('/ipd')
  await map.waitHeld()
  await expect(page.getByTestId('bed-occupancy')).toHaveText('…')
  await expect(page.getByTestId('occupancy-percent')).toHaveText('…')
  await map.release('fail')
  await expect(page.getByTestId('bed-occupancy')).toHaveText('—')
  await expect(page.getByTestId('occupancy-percent')).toHaveText('—')
  await expect(page.getByText('The bed map could not be loaded.')).toBeVisible()
})

async function openSignoff(page: Page) {
  await page.getByRole('button', { name: 'ZodOza' }).click()
  await page.getByRole('menuitem', { name: 'Report Signoff' }).click()
}

test('report sign-off says a failed load instead of "No reports pending signoff."', async ({
  page,
}) => {
  await signIn(page, 'lab')
  await page.route('**/zodoza/results/worklist', (route) => route.abort())
  await openSignoff(page)
  await expect(page.getByRole('alert')).toContainText('Network error loading reports')
  await expect(page.getByText('No reports pending signoff.')).toHaveCount(0)
})

test('report sign-off shows one outcome at a time: a failed report after a sign-off', async ({
  page,
}) => {
  // A report ready for sign-off, served as the worklist; it is signed off, then its report fails
  // to open: the failure replaces the sign-off's success instead of standing beside it.
  const sample = {
    sample_id: 'smp-state-1',
    barcode: 'STATE-1',
    first_name: 'Asha',
    last_name: 'State',
    sample_type: 'Serum',
    collected_at: '2026-03-05T08:30:00Z',
    tests: [
      {
        test_id: 'tst-1',
        test_name: 'Serum Creatinine',
        status: 'COMPLETED',
        reference_range_text: '0.6-1.2',
        reference_range_min: 0.6,
        reference_range_max: 1.2,
        unit: 'mg/dL',
        result_numeric: 1.1,
      },
    ],
  }
  let signed = false
  await signIn(page, 'lab')
  await page.route('**/zodoza/results/worklist', (route) =>
    route.fulfill({ json: { data: signed ? [] : [sample] } }),
  )
  await page.route('**/zodoza/results/signoff/*', (route) => {
    signed = true
    return route.fulfill({ json: { data: { ok: true } } })
  })
  await page.route('**/zodoza/pdf/*', (route) => route.abort())
  await openSignoff(page)
  const card = page.getByTestId('signoff-card').filter({ hasText: 'STATE-1' })
  await card.getByRole('button', { name: 'Finalize & Sign Off' }).click()
  const message = page.getByTestId('signoff-message')
  await expect(message).toHaveText('Report finalized and signed off.')
  await page.getByTestId('signed-report').getByRole('button', { name: 'Open Report' }).click()
  await expect(message).toHaveText('Network error loading PDF.')
  await expect(page.getByText('Report finalized and signed off.')).toHaveCount(0)
})
