import { appendFileSync, chmodSync, existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest'

import { e2eConfig, Host, type Page, tempDir, waitUntil } from './support/host'
import { ReleaseServer } from './support/release'

// The real client's update dialog, driven like a user. The client checks 30 s after start; the
// test runs the page's clock fast for that one delay instead of waiting it out.
const FIRST_CHECK_DELAY_MS = 30_000
const FAST_CLOCK = `(() => {
  const setTimeoutOfPage = window.setTimeout;
  window.setTimeout = (run, delay, ...args) =>
    setTimeoutOfPage(run, delay === ${FIRST_CHECK_DELAY_MS} ? 300 : delay, ...args);
})()`

describe('the update dialog of the client', () => {
  const server = new ReleaseServer()
  const work = tempDir('velkor-client-update-')
  const record = join(work, 'installer-ran.txt')
  const installer = join(work, 'velkor-one-test-installer.run')
  let host: Host | undefined

  const text = (page: Page) => page.evaluate<string>('document.body.innerText')

  async function clickButton(page: Page, label: string): Promise<void> {
    const point = await page.evaluate<{ x: number; y: number } | null>(`(() => {
      const button = [...document.querySelectorAll('button')].find((b) => b.innerText.trim() === ${JSON.stringify(label)});
      if (!button) return null;
      const r = button.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`)
    if (!point) throw new Error(`no button "${label}"`)
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, ...point, button: 'left', clickCount: 1 })
    }
  }

  async function startWithOfferedUpdate(version: string): Promise<Page> {
    rmSync(record, { force: true })
    host = await Host.start({ executable: e2eConfig.clientTestHost })
    const page = await host.page()
    await page.send('Page.enable') // this engine adds scripts to new documents only then
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: FAST_CLOCK })
    await page.send('Page.reload')
    await waitUntil('the update dialog', async () =>
      (await text(page)).includes(`Velkor One v${version} is out!`),
    )
    return page
  }

  beforeAll(async () => {
    writeFileSync(installer, `#!/bin/sh\nprintf '%s\\n' "$@" > '${record}'\nrm -f "$0"\n`)
    chmodSync(installer, 0o755)
    await server.start()
  })
  afterAll(() => server.stop())
  afterEach(async () => {
    await host?.stop()
    host = undefined
  })

  it('offers a newer version and "Update Now" runs the signed installer with the restart request', async () => {
    server.publish({
      version: '0.6.0',
      notes: 'Faster billing\nNew lab worklist',
      package: installer,
    })
    const page = await startWithOfferedUpdate('0.6.0')
    const shown = await text(page)
    expect(shown).toContain('Update Available')
    expect(shown).toContain('A new version of the desktop application is available.')
    expect(shown).toContain('Faster billing\nNew lab worklist')

    // The process ends with the click, possibly before the DevTools answer arrives.
    void clickButton(page, 'Update Now').catch(() => undefined)
    expect(await host?.exited).toBe(0)
    const ran = await waitUntil(
      'the installer to run',
      () => existsSync(record) && readFileSync(record, 'utf8'),
    )
    expect(ran).toContain('--passive\n--restart\n')
  })

  it('keeps the dialog open and runs nothing when the signature does not match', async () => {
    server.publish({ version: '0.6.1', package: installer })
    appendFileSync(join(server.dir, 'velkor-one-test-installer.run'), '\n# tampered\n')
    const page = await startWithOfferedUpdate('0.6.1')

    await clickButton(page, 'Update Now')
    await waitUntil(
      'the failure to be logged',
      () =>
        host?.stderr.includes('Failed to install update:') &&
        host.stderr.includes('signature does not match'),
    )
    await waitUntil('the spinner to stop', () =>
      page.evaluate<boolean>(
        "[...document.querySelectorAll('button')].some((b) => b.innerText.trim() === 'Update Now' && !b.disabled && !b.querySelector('.p-button-loading-icon'))",
      ),
    )
    expect(await text(page)).toContain('Velkor One v0.6.1 is out!')
    expect(existsSync(record)).toBe(false)
    expect(host?.process.exitCode).toBeNull()
  })
})
