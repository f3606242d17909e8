import type { Page } from '@playwright/test'
import { DEMO_FACILITY, DEMO_PASSWORD, expect, expectAccessible, test } from './fixtures'
import { uniqueLastName } from './reception-helpers'

// The reception road by keyboard alone: sign in, open Register Patient from the menu, fill and
// submit, open the profile, start a visit, close the dialog with Escape. The Tab presses it takes
// are counted and reported.
test.describe.configure({ timeout: 120_000 })

/** Moves on with Tab until the focused element's name starts with `name`; counts the presses. */
function tabber(page: Page) {
  let presses = 0
  const focusedName = () =>
    page.evaluate(() => {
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
  return {
    get presses() {
      return presses
    },
    focusedName,
    async to(name: string, max = 30) {
      for (let i = 0; i <= max; i++) {
        if ((await focusedName()).startsWith(name)) return
        await page.keyboard.press('Tab')
        presses += 1
      }
      throw new Error(`Tab never reached "${name}" (at "${await focusedName()}")`)
    },
  }
}

test('the reception road works by keyboard alone', async ({ page }, testInfo) => {
  const tab = tabber(page)
  const key = (k: string) => page.keyboard.press(k)
  const last = uniqueLastName('Pillai')

  await page.goto('/login')
  await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
  await tab.to('Email')
  await page.keyboard.type('reception@velkor.demo')
  await tab.to('Password')
  await page.keyboard.type(DEMO_PASSWORD)
  await tab.to('Facility ID')
  await page.keyboard.press('ControlOrMeta+A')
  await page.keyboard.type(DEMO_FACILITY)
  await key('Enter')
  await page.waitForURL('**/reception')

  // The module menu: Enter opens it, arrows walk it, Enter runs the entry.
  await tab.to('Reception')
  const menuButton = page.getByRole('button', { name: 'Reception', exact: true })
  await key('Enter')
  await expect(menuButton).toHaveAttribute('aria-expanded', 'true')
  const entry = page.getByRole('menuitem', { name: 'Register Patient' })
  for (let i = 0; i < 10 && (await entry.getAttribute('data-p-focused')) !== 'true'; i++) {
    await key('ArrowDown')
  }
  await key('Enter')

  // The new tab takes the focus on its first field.
  await expect(page.getByLabel('First Name')).toBeFocused()
  await page.keyboard.type('Kavya')
  await tab.to('Last Name')
  await page.keyboard.type(last)
  await tab.to('Gender')
  await key('ArrowDown') // opens the list
  await expect(page.getByRole('option', { name: 'Female', exact: true })).toBeVisible()
  await page.keyboard.type('F') // moves to the first option starting with F
  await key('Enter')
  await expect(page.getByRole('combobox', { name: 'Gender' })).toContainText('Female')
  await key('Shift+Tab') // back in a text field: Enter there submits the form
  await key('Enter')

  // The result takes the focus and is announced.
  await expect(page.getByTestId('registration-success')).toBeFocused()
  await expect(page.getByRole('status')).toContainText('Patient Registered Successfully')
  await tab.to('View Profile')
  await key('Enter')
  await expect(page.getByTestId('profile-mrn')).toBeVisible()

  await tab.to('Start OPD Visit', 60)
  const opener = page.getByRole('button', { name: 'Start OPD Visit' })
  await expect(opener).toBeFocused()
  // The dialog loads its departments when it opens: a user on a slow day waits for them too.
  const departments = page.waitForResponse((r) => r.url().includes('/api/v1/departments'))
  await key('Enter')
  const dialog = page.getByRole('dialog', { name: 'Start OPD Visit' })
  await expect(dialog).toBeVisible()
  await expect(dialog).toContainText('Start an OPD visit for this patient.')
  await departments
  await tab.to('Department')
  await key('ArrowDown')
  await expect(page.getByRole('option').first()).toBeVisible()
  await key('Enter')
  await expect(page.getByRole('option')).toHaveCount(0)
  await expectAccessible(page, 'Start OPD Visit, department chosen')
  // Escape closes the dialog also after a drop-down was used, and the focus goes back.
  await key('Escape')
  await expect(dialog).toBeHidden()
  await expect(opener).toBeFocused()

  console.log(`keyboard road: ${tab.presses} Tab presses`)
  testInfo.annotations.push({ type: 'Tab presses', description: String(tab.presses) })
})
