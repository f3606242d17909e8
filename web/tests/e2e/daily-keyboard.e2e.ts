import type { Page, Request } from '@playwright/test'
import { expect, expectAccessible, signIn, test } from './fixtures'
import { uniqueLastName } from './reception-helpers'

// The working day by keyboard: the frame's shortcuts from inside fields, the shortcut list,
// Ctrl+S, and dates typed the way people here write them. Every key pressed after sign-in is
// counted and printed (no limit is asserted: the figures are for comparing builds).
test.describe.configure({ timeout: 120_000 })

function keyboard(page: Page) {
  let count = 0
  return {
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
  }
}

const registration = (page: Page) =>
  page.waitForRequest(
    (r: Request) => r.method() === 'POST' && r.url().endsWith('/registration/patients'),
  )

async function typeIdentity(page: Page, keys: ReturnType<typeof keyboard>, last: string) {
  // Ctrl+Shift+P from the reception page opens Register Patient with the cursor in First Name.
  await keys.press('ControlOrMeta+Shift+P')
  await expect(page.getByLabel('First Name')).toBeFocused()
  await keys.type('Meera')
  await keys.press('Tab')
  await keys.type(last)
  await keys.press('Tab')
  await expect(page.getByRole('combobox', { name: 'Gender' })).toBeFocused()
  await keys.press('ArrowDown')
  await keys.type('F')
  await keys.press('Enter')
  await expect(page.getByRole('combobox', { name: 'Gender' })).toContainText('Female')
  await expect(page.getByRole('option')).toHaveCount(0)
  await keys.press('Tab')
  await expect(page.getByLabel('Date of Birth')).toBeFocused()
}

for (const timezoneId of ['Asia/Kolkata', 'America/New_York']) {
  test.describe(`dates typed in ${timezoneId}`, () => {
    test.use({ timezoneId })
    test.beforeEach(async ({ page }) => signIn(page))

    for (const [typed, sent, shown] of [
      ['15-08-1980', '1980-08-15', '15 Aug 1980'],
      ['15/08/1980', '1980-08-15', '15 Aug 1980'],
      ['1980-08-15', '1980-08-15', '15 Aug 1980'],
      ['01-04-2000', '2000-04-01', '01 Apr 2000'],
    ] as const) {
      test(`a date of birth typed ${typed} is kept as ${sent} and shown ${shown}`, async ({
        page,
      }, testInfo) => {
        const keys = keyboard(page)
        await typeIdentity(page, keys, uniqueLastName('Iyer'))
        await keys.type(typed)
        const sending = registration(page)
        await keys.press('ControlOrMeta+S') // saves from inside the date field
        expect((await sending).postDataJSON()).toMatchObject({ dob: sent })
        await expect(page.getByTestId('registration-success')).toBeFocused()
        await page.getByRole('button', { name: 'View Profile' }).focus()
        await keys.press('Enter')
        const identity = page.getByTestId('profile-identity')
        await expect(identity).toContainText(shown)
        await expect(identity).not.toContainText('estimated')
        console.log(`register by keyboard (${typed}, ${timezoneId}): ${keys.count} keys`)
        testInfo.annotations.push({ type: 'keys', description: String(keys.count) })
      })
    }

    test('a date that does not exist is named under the field, and nothing is sent', async ({
      page,
    }) => {
      const keys = keyboard(page)
      await typeIdentity(page, keys, uniqueLastName('Rao'))
      const posts: string[] = []
      page.on('request', (r) => r.method() === 'POST' && posts.push(r.url()))
      await keys.type('31-04-1980')
      await keys.press('Tab')
      await expect(page.getByRole('alert')).toContainText(
        '"31-04-1980" is not a date: type it as DD-MM-YYYY.',
      )
      expect(posts).toEqual([])
    })

    test('an age stands in for an unknown date of birth, stored as an estimate', async ({
      page,
    }) => {
      const keys = keyboard(page)
      await typeIdentity(page, keys, uniqueLastName('Das'))
      await keys.press('Tab', 2) // past the calendar button
      await expect(page.getByLabel('Age (years, if date unknown)')).toBeFocused()
      await keys.type('45')
      const sending = registration(page)
      await keys.press('ControlOrMeta+S')
      expect((await sending).postDataJSON()).toMatchObject({ dob: null, age_years: 45 })
      await expect(page.getByTestId('registration-success')).toBeFocused()
      await page.getByRole('button', { name: 'View Profile' }).focus()
      await keys.press('Enter')
      const identity = page.getByTestId('profile-identity')
      await expect(identity).toContainText('(estimated from age)')
      await expect(identity).toContainText(/\d\d [A-Z][a-z]{2} \d{4}/)
      console.log(`register with an age by keyboard (${timezoneId}): ${keys.count} keys`)
    })
  })
}

test.describe('the frame by keyboard', () => {
  test('module chords work from inside a field, plain Ctrl keys stay with it', async ({ page }) => {
    await signIn(page)
    const keys = keyboard(page)
    await keys.press('ControlOrMeta+Shift+P')
    const first = page.getByLabel('First Name')
    await expect(first).toBeFocused()
    await keys.press('ControlOrMeta+Q') // the field's: nothing happens
    await expect(page).toHaveURL(/\/reception$/)
    await keys.press('ControlOrMeta+Shift+C')
    await expect(page).toHaveURL(/\/opd$/)
    console.log(`chords from a field: ${keys.count} keys`)
  })

  test('F1 lists the keys the role may use, from inside a field; Escape gives the field back', async ({
    page,
  }) => {
    await signIn(page)
    await page.keyboard.press('ControlOrMeta+Shift+P')
    const first = page.getByLabel('First Name')
    await expect(first).toBeFocused()
    await page.keyboard.type('Ki')
    await page.keyboard.press('F1')
    const overlay = page.getByRole('dialog', { name: 'Keyboard Shortcuts' })
    await expect(overlay).toBeVisible()
    for (const line of ['Ctrl+K', 'Ctrl+Shift+P', 'Register Patient', 'Ctrl+Shift+C']) {
      await expect(overlay).toContainText(line.replace(/\+/g, ' + '))
    }
    await expect(overlay).not.toContainText('Ctrl + Shift + D') // the dispensary's roles only
    await expectAccessible(page, 'shortcut overlay')
    await page.keyboard.press('Escape')
    await expect(overlay).toBeHidden()
    await expect(first).toBeFocused()
    await expect(first).toHaveValue('Ki') // what was typed stays

    await page.keyboard.press('ControlOrMeta+/')
    await expect(overlay).toBeVisible()
    await page.keyboard.press('Escape')
  })

  test('administrators see their own keys in the list', async ({ page }) => {
    await signIn(page, 'admin')
    await page.keyboard.press('F1')
    const overlay = page.getByRole('dialog', { name: 'Keyboard Shortcuts' })
    await expect(overlay).toContainText('Ctrl + Shift + D')
    await page.keyboard.press('Escape')
  })

  test('the bed map legend names the real keys', async ({ page }) => {
    await signIn(page, 'nurse')
    await page.keyboard.press('ControlOrMeta+Shift+I')
    await expect(page).toHaveURL(/\/ipd$/)
    const legend = page.getByRole('region', { name: 'Shortcuts' })
    await expect(legend).toContainText('Ctrl + K Command Palette')
    await expect(legend).toContainText('Ctrl + Shift + P Register Patient')
  })
})
