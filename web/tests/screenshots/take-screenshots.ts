import { existsSync, mkdirSync } from 'node:fs'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import type { Page } from '@playwright/test'
import { expect, signIn, test, type DemoRole } from '../e2e/fixtures'

// Writes docs/screenshots/*.png: the sign-in screen, then the main screen of every module that is
// installed (a module's picture appears once its folder lands under web/modules).
const repo = fileURLToPath(new URL('../../../', import.meta.url))
const outDir = join(repo, 'docs/screenshots')

const modules: { module: string; role: DemoRole; path: string }[] = [
  { module: 'reception', role: 'reception', path: '/reception' },
  { module: 'clinic', role: 'doctor', path: '/opd' },
  { module: 'inpatient', role: 'nurse', path: '/ipd' },
  { module: 'billing', role: 'reception', path: '/billing' },
  { module: 'lab', role: 'lab', path: '/lab' },
  { module: 'pharmacy', role: 'pharmacy', path: '/pharmacy' },
  { module: 'admin', role: 'admin', path: '/admin/dashboard' },
]

test.beforeAll(() => mkdirSync(outDir, { recursive: true }))

/** Waits until the screen has its data: requests settled and no loading indicator left. */
async function settled(page: Page): Promise<void> {
  // Event streams keep a request open, so network idle is a best effort with a cap.
  await page.waitForLoadState('networkidle', { timeout: 10_000 }).catch(() => undefined)
  await expect(page.locator('[aria-busy="true"], .p-skeleton, .p-progressspinner')).toHaveCount(0)
  await page.evaluate(() => document.fonts.ready)
}

async function shoot(page: Page, name: string): Promise<void> {
  await page.screenshot({
    path: join(outDir, `${name}.png`),
    animations: 'disabled',
    caret: 'hide',
  })
}

test('sign-in screen', async ({ page }) => {
  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await settled(page)
  await shoot(page, 'sign-in')
})

for (const { module, role, path } of modules) {
  const installed = existsSync(join(repo, 'web/modules', module, 'index.ts'))
  test(`${module} main screen`, async ({ page }) => {
    test.skip(!installed, `${module} is not installed yet`)
    await signIn(page, role)
    if (new URL(page.url()).pathname !== path) await page.goto(path)
    await settled(page)
    await shoot(page, module)
  })
}
