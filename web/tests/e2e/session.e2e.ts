import { expect, signIn, test } from './fixtures'

// Sign-in, sign-out, a session surviving a reload, the guard's redirects, the frame's basics.

test('a wrong password shows the sign-in error and stores nothing', async ({ page }) => {
  await page.goto('/login')
  await page.getByLabel('Email').fill('doctor@velkor.demo')
  await page.getByLabel('Password').fill('wrong-password')
  await page.getByRole('button', { name: 'Sign In' }).click()
  await expect(page.getByRole('alert')).toHaveText('Invalid credentials or facility ID.')
  await expect(page).toHaveURL(/\/login$/)
  expect(await page.evaluate(() => localStorage.getItem('velkor_token'))).toBeNull()
})

test('sign in, survive a reload, sign out from the profile menu', async ({ page }) => {
  await signIn(page, 'nurse')
  await expect(page.getByTestId('status-user')).toHaveText('nurse@velkor.demo (NURSE)')

  await page.reload()
  await expect(page).toHaveURL(/\/reception$/)
  await expect(page.getByTestId('status-user')).toHaveText('nurse@velkor.demo (NURSE)')

  await page.getByRole('button', { name: 'Profile' }).click()
  await expect(page.getByText('nurse@velkor.demo (NURSE)').first()).toBeVisible()
  const signOut = page.waitForRequest(
    (r) => r.method() === 'DELETE' && r.url().endsWith('/auth/sessions'),
  )
  await page.getByRole('menuitem', { name: 'Log Out' }).click()
  await signOut
  await expect(page).toHaveURL(/\/login$/)
  expect(await page.evaluate(() => localStorage.getItem('velkor_token'))).toBeNull()

  // the ended session cannot come back
  await page.goto('/reception')
  await expect(page).toHaveURL(/\/login$/)
})

test.describe('guard', () => {
  const signedOut: [string, string][] = [
    ['/', '/login'],
    ['/reception', '/login'],
    ['/home', '/login'],
    ['/setup', '/login'], // an ordinary browser cannot store an address
  ]
  for (const [from, to] of signedOut) {
    test(`signed out, ${from} lands on ${to}`, async ({ page }) => {
      await page.goto(from)
      await expect(page).toHaveURL(new RegExp(`${to}$`))
      await expect(page.getByRole('button', { name: 'Sign In' })).toBeVisible()
    })
  }

  test('signed in, /, /home and /login land on the reception workspace', async ({ page }) => {
    await signIn(page, 'reception')
    for (const from of ['/', '/home', '/login']) {
      await page.goto(from)
      await expect(page).toHaveURL(/\/reception$/)
    }
  })

  test('an unknown address shows the error screen with the default message and no code', async ({
    page,
  }) => {
    await page.goto('/no/such/screen')
    await expect(
      page.getByRole('heading', { name: 'Velkor encountered an unexpected error' }),
    ).toBeVisible()
    await expect(page.getByTestId('error-msg')).toHaveText(
      'An unexpected error occurred and the application cannot continue.',
    )
    await expect(page.getByTestId('error-code')).toHaveCount(0)
    await page.getByRole('button', { name: 'Reload App' }).click()
    await expect(page).toHaveURL(/\/login$/)
  })

  test('a screen that cannot be loaded leads to the error screen with its address as code', async ({
    page,
  }) => {
    // Sign-in is part of the start-up code; a module's screen is loaded on first use.
    await signIn(page)
    await page.route(/\/assets\/PatientsHome-[^/]+\.js$/, (route) => route.abort())
    await page.goto('/patients/home?from=test')
    await expect(page).toHaveURL(/\/error\?/)
    await expect(page.getByTestId('error-msg')).toContainText(
      /dynamically imported module|Failed to fetch/i,
    )
    await expect(page.getByTestId('error-code')).toHaveText('Code: /patients/home?from=test')
  })
})

test.describe('frame', () => {
  test('in an ordinary browser the version item shows "v" with no number; a click only logs', async ({
    page,
  }) => {
    await signIn(page, 'doctor')
    const item = page.getByTestId('version-item')
    await expect(item).toHaveText('v')
    const logged = page.waitForEvent('console', (m) => m.text().startsWith('Update check failed:'))
    await item.click()
    await logged
    await expect(page.getByText('Update Available')).toHaveCount(0)
  })

  test('Ctrl+K opens the palette even while typing, and its Sign Out ends the session', async ({
    page,
  }) => {
    await signIn(page, 'admin')
    await page.getByRole('textbox').first().click()
    await page.keyboard.press('Control+k')
    const search = page.getByPlaceholder('Search modules, actions...')
    await expect(search).toBeFocused()
    await search.fill('acc')
    await expect(page.getByRole('option')).toHaveText(
      ['Server Configuration', 'Sign Out'].map((t) => new RegExp(t)),
    )
    await search.fill('zz')
    await expect(page.getByText('No results found for "zz"')).toBeVisible()
    await search.fill('sign')
    await page.keyboard.press('Enter')
    await expect(page).toHaveURL(/\/login$/)
    expect(await page.evaluate(() => localStorage.getItem('velkor_token'))).toBeNull()
  })

  test('a nurse is turned away from /admin; menu entries lead to installed screens; Toggle Theme switches and remembers dark', async ({
    page,
  }) => {
    await signIn(page, 'nurse')
    await page.goto('/admin/system/users')
    await expect(page).toHaveURL(/\/reception$/)
    await expect(page.getByTestId('status-user')).toHaveText(/\(NURSE\)$/)
    await page.getByRole('button', { name: 'Reception' }).click()
    // Every module is installed now, so admission is offered (a missing one is disabled instead).
    await expect(page.getByRole('menuitem', { name: 'IPD Admission' })).not.toHaveAttribute(
      'aria-disabled',
      'true',
    )
    await expect(page.getByRole('menuitem', { name: 'Register Patient' })).not.toHaveAttribute(
      'aria-disabled',
      'true',
    )
    await page.keyboard.press('Escape')
    await page.getByRole('button', { name: 'Settings' }).click()
    const before = await page.evaluate(() => document.documentElement.classList.contains('dark'))
    await page.getByRole('menuitem', { name: 'Toggle Theme' }).click()
    await expect(page.locator('html')).toHaveClass(before ? /^(?!.*dark)/ : /dark/)
    expect(await page.evaluate(() => localStorage.getItem('velkor-theme'))).toBe(
      before ? 'light' : 'dark',
    )
  })
})
