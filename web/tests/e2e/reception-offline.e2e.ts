import type { ChildProcess } from 'node:child_process'
import { fillCore, openRegistration, uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'

// Its own file: the test stops this file's server.
test.describe.configure({ timeout: 90_000 })

test('keeps the form and says so when the server stops during a save', async ({ page, server }) => {
  await signIn(page)
  await openRegistration(page)
  const last = uniqueLastName('Nair')
  await fillCore(page, { first: 'Lakshmi', last, phone: '9988776655' })
  await page.getByLabel('Address').fill('12 MG Road, Kochi')

  const running = (server as typeof server & { process: ChildProcess }).process
  const exited = new Promise((resolve) => running.once('exit', resolve))
  running.kill('SIGTERM')
  await exited

  await page.getByRole('button', { name: 'Register Patient', exact: true }).click()
  await expect(page.getByRole('alert')).toHaveText('Network error while saving.')
  await expect(page.getByLabel('First Name')).toHaveValue('Lakshmi')
  await expect(page.getByLabel('Last Name')).toHaveValue(last)
  await expect(page.getByLabel('Address')).toHaveValue('12 MG Road, Kochi')
  await expect(page.getByRole('button', { name: 'Register Patient', exact: true })).toBeEnabled()
})
