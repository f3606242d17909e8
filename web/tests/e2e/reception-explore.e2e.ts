import { test, signIn } from './fixtures'

test('explore', async ({ page }) => {
  await signIn(page)
  await page.getByRole('button', { name: 'Reception' }).click()
  await page.getByRole('menuitem', { name: 'Register Patient' }).click()
  await page.getByLabel('First Name').fill('Asha')
  await page.locator('#reg-phone').click()
  await page.screenshot({ path: '/tmp/recep/3-register.png' })
  await page.keyboard.type('98765')
  await page.getByLabel('Last Name').click()
  await page.screenshot({ path: '/tmp/recep/4-register.png' })
})
