import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { expect, signIn, test } from './fixtures'

// A screen's print (window.print(), the browser's or the host's) holds the screen alone: no
// title bar, menus, tab strip or status bar, and content that scrolls on screen runs over pages.

test('printing a screen leaves the frame out and keeps the screen text', async ({
  page,
  server,
}) => {
  await signIn(page, 'admin')
  await page.goto('/settings/printers')
  await expect(page.getByRole('heading', { name: 'Printers' })).toBeVisible()
  // Outside the desktop application the screen says where printers are set up.
  await expect(page.getByText('Printers are set up in the desktop application.')).toBeVisible()
  const frame = ['.vl-shell-titlebar', '.vl-shell-statusbar']
  for (const part of frame) await expect(page.locator(part)).toBeVisible()

  await page.emulateMedia({ media: 'print' })
  for (const part of frame) await expect(page.locator(part)).toBeHidden()
  await expect(page.getByRole('heading', { name: 'Printers' })).toBeVisible()

  const file = join(server.dataDir, 'screen.pdf')
  writeFileSync(file, await page.pdf({ format: 'A4' }))
  const text = execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' })
  expect(text).toContain('Printers are set up in the desktop application.')
  // The frame's own texts: the application name and the modules' menu.
  expect(text).not.toContain('Velkor HMS')
  expect(text).not.toContain('Command Palette')
  await page.emulateMedia({ media: 'screen' })
})
