import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { Host, type Page, tempDir, waitUntil } from './support/host'

async function click(page: Page, selector: string): Promise<void> {
  const box = await page.evaluate<{ x: number; y: number }>(
    `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect(); return { x: r.x + 5, y: r.y + 5 } })()`,
  )
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', { ...box, type, button: 'left', clickCount: 1 })
  }
}

describe('links that leave the window', () => {
  let host: Host
  let page: Page
  // A stand-in for the desktop's URL opener that records what it was asked to open.
  const fakeBin = tempDir('velkor-fake-bin-')
  const opened = join(fakeBin, 'opened.txt')
  const openedUrls = () => (existsSync(opened) ? readFileSync(opened, 'utf8') : '')

  beforeAll(async () => {
    writeFileSync(join(fakeBin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`)
    chmodSync(join(fakeBin, 'xdg-open'), 0o755)
    host = await Host.start({ env: { PATH: `${fakeBin}:${process.env.PATH ?? ''}` } })
    page = await host.page()
  })
  afterAll(() => host.stop())

  it('calls no opener for navigations made by script, and the window stays', async () => {
    // Each attempt goes first; the real click after them shows the opener works and that
    // nothing before it reached it.
    await page.evaluate(`(() => {
      location.href = 'https://help.velkor.example/scripted'
      return true
    })()`)
    await page.evaluate("document.getElementById('plain').click()")
    await page.evaluate("window.open('https://help.velkor.example/opened', '_self')")
    await click(page, '#plain')
    await waitUntil('the clicked link to be opened', () => openedUrls().includes('/plain'))
    expect(openedUrls()).toBe('https://help.velkor.example/plain\n')
    expect(await page.evaluate('location.href')).toBe('velkor://app/')
  })

  it('leaves a click the page cancelled to the page', async () => {
    await page.evaluate(
      "document.getElementById('help').addEventListener('click', (e) => e.preventDefault(), { once: true })",
    )
    await click(page, '#help')
    await click(page, '#plain')
    await waitUntil('the second click to be opened', () => openedUrls().split('\n').length > 2)
    expect(openedUrls()).toBe('https://help.velkor.example/plain\nhttps://help.velkor.example/plain\n')
  })
})
