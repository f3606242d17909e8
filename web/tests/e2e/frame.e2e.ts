import { readdirSync, readFileSync } from 'node:fs'
import { join } from 'node:path'
import type { Page } from '@playwright/test'
import { expect, expectAccessible, signIn, STATIC_DIR, test } from './fixtures'
import { fillCore, openRegistration, register, uniqueLastName } from './reception-helpers'

// The application frame in a real browser: it always fits the window (many tabs, long names,
// 200 % zoom) and the kiosk display mode only enlarges what it should.
test.describe.configure({ timeout: 120_000 })

/** What sticks out of the window: page-wide sideways scroll and frame controls outside it. */
async function overflow(page: Page) {
  return page.evaluate(() => {
    const width = window.innerWidth
    const outside = [...document.querySelectorAll<HTMLElement>('header button, footer > *')]
      .filter((el) => el.getClientRects().length > 0)
      .filter((el) => el.getBoundingClientRect().right > width + 0.5)
      .map((el) => el.getAttribute('title') ?? el.textContent?.trim() ?? el.tagName)
    return { sideways: document.documentElement.scrollWidth - width, outside }
  })
}
const fits = { sideways: 0, outside: [] }

test.describe('at 1366 × 768', () => {
  test.use({ viewport: { width: 1366, height: 768 } })

  test('seven patient tabs and a 150-character name keep the frame inside the window', async ({
    page,
  }) => {
    await signIn(page)
    // The demo names starting with A and with R: eight patients, seven tabs.
    for (const [text, count] of [
      ['a', 4],
      ['r', 3],
    ] as const) {
      await page.getByLabel('Search patients').fill(text)
      const rows = page.getByTestId('patient-row')
      // Wait for this search's rows: the previous search's rows stay until its answer arrives.
      await expect(rows.first().locator('.name')).toHaveText(new RegExp(`^${text}`, 'i'))
      await expect(rows.nth(count - 1)).toBeVisible()
      for (let i = 0; i < count; i++) await rows.nth(i).click()
    }
    await expect(page.locator('[data-tab-id]')).toHaveCount(7)
    expect(await overflow(page)).toEqual(fits)
    const strip = page.getByRole('tablist', { name: 'Open tabs' })
    await expect(strip.getByRole('tab')).toHaveCount(7)
    // Tabs shrink and cut their labels; the whole label is each tab's tooltip.
    for (const tab of await strip.getByRole('tab').all()) {
      expect(await tab.getAttribute('title')).toBe((await tab.textContent())?.trim())
    }

    const longName = 'Venkatanarasimharajuvaripeta'.repeat(6).slice(0, 150)
    await openRegistration(page)
    await fillCore(page, { first: longName, last: uniqueLastName('Rao') })
    await expect(page.getByTestId('patient-mini-card')).toContainText(longName.slice(0, 40))
    expect(await overflow(page)).toEqual(fits)
    await register(page)
    await page.getByRole('button', { name: 'View Profile' }).click()
    await expect(page.getByTestId('profile-mrn').filter({ visible: true })).toBeVisible()
    expect(await overflow(page)).toEqual(fits)
  })

  test('kiosk mode enlarges list rows and leaves the page its size', async ({ page }) => {
    await page.addInitScript(() => localStorage.setItem('velkor-display-mode', 'kiosk'))
    await signIn(page)
    await expect(page.locator('body')).toHaveClass(/vl-kiosk/)

    // Every style sheet the client ships, as a long session ends up loading them.
    const assets = join(STATIC_DIR, 'assets')
    const sheets = readdirSync(assets).filter((name) => name.endsWith('.css'))
    for (const name of sheets) await page.addStyleTag({ url: `/assets/${name}` })
    const treeCss = sheets
      .filter((name) => name.startsWith('VlTreeItem'))
      .map((name) => readFileSync(join(assets, name), 'utf8'))
      .join('\n')
    const scope = /\.vl-tree-item\[(data-v-[\w-]+)\]/.exec(treeCss)?.[1]
    expect(scope, 'the list row style sheet is scoped').toBeTruthy()

    const sizes = await page.evaluate((scopeAttr) => {
      const row = document.createElement('div')
      row.className = 'vl-tree-item'
      row.setAttribute(scopeAttr, '')
      document.querySelector('main')!.append(row)
      const body = document.body.getBoundingClientRect()
      return {
        body: [body.width, body.height],
        window: [window.innerWidth, window.innerHeight],
        row: row.getBoundingClientRect().height,
        font: getComputedStyle(document.body).fontSize,
      }
    }, scope!)
    expect(sizes.body).toEqual(sizes.window)
    expect(sizes.row).toBe(40)
    expect(sizes.font).toBe('15.4px')
    await expect(page.getByText('Reception Dashboard')).toBeVisible()
  })
})

test.describe('at 200 % zoom of a 1366-pixel screen', () => {
  // 683 CSS pixels wide: what a 1366 × 768 screen shows at 200 %.
  test.use({ viewport: { width: 683, height: 384 }, deviceScaleFactor: 2 })

  // Every module screen reachable from the frame; each new module adds its screens here.
  const screens: { name: string; open: (page: Page) => Promise<void> }[] = [
    {
      name: 'reception dashboard',
      open: async (page) => {
        await page.goto('/reception')
        await expect(page.getByText('Reception Dashboard')).toBeVisible()
      },
    },
    {
      name: 'Register Patient',
      open: async (page) => {
        await page.goto('/reception')
        await openRegistration(page)
      },
    },
    {
      name: 'patients directory',
      open: async (page) => {
        await page.goto('/patients/home')
        await expect(page.getByText('Patients Directory')).toBeVisible()
      },
    },
  ]

  test('no module screen scrolls sideways and the title bar keeps its controls', async ({
    page,
  }) => {
    await signIn(page)
    for (const screen of screens) {
      await test.step(screen.name, async () => {
        await screen.open(page)
        expect.soft(await overflow(page), screen.name).toEqual(fits)
        await expect.soft(page.getByTitle('Close', { exact: true })).toBeInViewport()
      })
    }
    // Side panels collapse in a narrow window and open over the centre.
    await page.goto('/reception')
    await openRegistration(page)
    await expect(page.getByTestId('workspace-left')).toHaveCount(0)
    await page.getByRole('button', { name: 'Toggle Left Panel' }).click()
    await expect(page.getByText('Registration Flow')).toBeInViewport()
    expect(await overflow(page)).toEqual(fits)
    await expectAccessible(page, 'Register Patient at 200 %')
  })
})
