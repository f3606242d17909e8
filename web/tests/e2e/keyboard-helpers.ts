import { expect, type Locator, type Page } from '@playwright/test'

// Driving a screen by keyboard alone and counting every key it takes (Tab presses included):
// the daily roads print their counts to compare builds; no limit is asserted.

/** The accessible name of the focused element, as far as a test needs it. */
export function focusedName(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | HTMLInputElement | null
    if (!el || el === document.body) return ''
    const labelledBy = el.getAttribute('aria-labelledby')
    const named =
      (labelledBy ? document.getElementById(labelledBy)?.textContent : null) ??
      el.getAttribute('aria-label') ??
      ('labels' in el ? el.labels?.[0]?.textContent : null) ??
      el.textContent
    return (named ?? '').replace(/\s+/g, ' ').trim()
  })
}

export function keyCounter(page: Page) {
  let count = 0
  const keys = {
    get count() {
      return count
    },
    async press(key: string, times = 1) {
      for (let i = 0; i < times; i++) await page.keyboard.press(key)
      count += times
    },
    async type(text: string) {
      await page.keyboard.type(text)
      count += text.length
    },
    /** Moves on with Tab (or Shift+Tab) until the focused element's name starts with `name`. */
    async tabTo(name: string, max = 40, key = 'Tab') {
      for (let i = 0; i <= max; i++) {
        if ((await focusedName(page)).startsWith(name)) return
        await keys.press(key)
      }
      throw new Error(`Tab never reached "${name}" (at "${await focusedName(page)}")`)
    },
    /** Moves on with Tab until `target` has the focus. */
    async tabToElement(target: Locator, max = 80, key = 'Tab') {
      for (let i = 0; i <= max; i++) {
        if (await target.evaluate((el) => el === document.activeElement).catch(() => false)) return
        await keys.press(key)
      }
      throw new Error(`Tab never reached ${String(target)} (at "${await focusedName(page)}")`)
    },
    /** Opens a module menu's entry: back with Shift+Tab to its button, Enter, arrows, Enter. */
    async menu(button: string, entry: string) {
      const opener = page.getByRole('button', { name: button, exact: true })
      await keys.tabToElement(opener, 120, 'Shift+Tab')
      await keys.press('Enter')
      await expect(opener).toHaveAttribute('aria-expanded', 'true')
      const item = page.getByRole('menuitem', { name: entry })
      for (let i = 0; i < 15 && (await item.getAttribute('data-p-focused')) !== 'true'; i++) {
        await keys.press('ArrowDown')
      }
      await keys.press('Enter')
    },
  }
  return keys
}

/** Prints a road's key count and keeps it with the test's report. */
export function reportKeys(
  testInfo: { annotations: { type: string; description?: string }[] },
  road: string,
  count: number,
): void {
  console.log(`${road} by keyboard: ${count} keys`)
  testInfo.annotations.push({ type: `${road} keys`, description: String(count) })
}
