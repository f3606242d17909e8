import { createHash } from 'node:crypto'
import {
  appendFileSync,
  chmodSync,
  copyFileSync,
  existsSync,
  readFileSync,
  writeFileSync,
} from 'node:fs'
import { join } from 'node:path'
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest'

import {
  e2eConfig,
  exitAndWait,
  Host,
  openPage,
  type Page,
  tempDir,
  waitUntil,
} from './support/host'
import { ReleaseServer } from './support/release'

const server = new ReleaseServer()
beforeAll(() => server.start())
afterAll(() => server.stop())

describe('application updates through the bridge', () => {
  const work = tempDir('velkor-update-')
  const record = join(work, 'installer-ran.txt')
  // A test installer that records how it was started.
  const installer = join(work, 'velkor-one-test-installer.run')
  let host: Host
  let page: Page

  beforeAll(async () => {
    writeFileSync(installer, `#!/bin/sh\nprintf '%s\\n' "$@" > '${record}'\nrm -f "$0"\n`)
    chmodSync(installer, 0o755)
  })
  beforeEach(async () => {
    host = await Host.start()
    page = await host.page()
  })
  afterEach(() => host.stop())

  it('offers a newer version, verifies it and starts the installer passively with a restart request', async () => {
    server.publish({ version: '0.6.0', notes: 'Line one\nLine two', package: installer })
    const check = await page.invoke('update_check')
    expect(check).toMatchObject({
      ok: true,
      value: {
        version: '0.6.0',
        currentVersion: '0.5.3',
        date: '2026-03-01T09:30:00Z',
        body: 'Line one\nLine two',
      },
    })
    expect(
      (check.value as { rawJson: { platforms: Record<string, unknown> } }).rawJson.platforms,
    ).toHaveProperty('linux-x86_64')

    // The process ends once the installer runs, so the answer may never reach the page.
    void page.invoke('update_download_and_install').catch(() => undefined)
    expect(await host.exited).toBe(0)
    const ran = await waitUntil(
      'the installer to run',
      () => existsSync(record) && readFileSync(record, 'utf8'),
    )
    expect(ran.split('\n')).toEqual([
      '--passive',
      '--restart',
      '--target',
      e2eConfig.testHost,
      '--pid',
      String(host.process.pid),
      '',
    ])
  })

  it('refuses an installer whose signature does not match and runs nothing', async () => {
    server.publish({ version: '0.6.1', package: installer })
    appendFileSync(join(server.dir, 'velkor-one-test-installer.run'), '\n# tampered\n')
    expect(await page.invoke('update_check')).toMatchObject({
      ok: true,
      value: { version: '0.6.1' },
    })
    expect(await page.invoke('update_download_and_install')).toEqual({
      ok: false,
      error: 'update refused: signature does not match the file',
    })
    expect(existsSync(record) && readFileSync(record, 'utf8').includes('0.6.1')).toBe(false)
    expect(await page.invoke('app_version')).toEqual({ ok: true, value: '0.5.3' })
  })

  it('offers nothing for the running or an older version', async () => {
    for (const version of ['0.5.3', '0.4.9']) {
      server.publish({ version, package: installer })
      expect(await page.invoke('update_check'), version).toEqual({ ok: true, value: null })
    }
    expect(await page.invoke('update_download_and_install')).toEqual({
      ok: false,
      error: 'no update to install: check for updates first',
    })
  })

  it('fails the check on a malformed manifest', async () => {
    const manifest = server.publish({ version: '0.7.0', package: installer })
    const broken = JSON.parse(readFileSync(manifest, 'utf8'))
    delete broken.platforms['linux-x86_64'].signature
    writeFileSync(manifest, JSON.stringify(broken))
    expect(await page.invoke('update_check')).toEqual({
      ok: false,
      error: 'update manifest: platform linux-x86_64: "signature" missing',
    })
  })
})

describe('the release package', () => {
  const sha256 = (file: string) => createHash('sha256').update(readFileSync(file)).digest('hex')

  it('replaces the installed executable and starts the new version', async () => {
    // The "installed" old version is a copy of the test host; the release packages the
    // production host, so the restarted process is visibly the new executable.
    const installed = join(tempDir('velkor-installed-'), 'velkor-one')
    copyFileSync(e2eConfig.testHost, installed)
    chmodSync(installed, 0o755)
    server.publish({ version: '0.6.0', notes: 'Real package', executable: e2eConfig.releaseHost })

    const host = await Host.start({ executable: installed })
    let restarted: Page | undefined
    try {
      const page = await host.page()
      expect(await page.invoke('update_check')).toMatchObject({
        ok: true,
        value: { version: '0.6.0' },
      })
      void page.invoke('update_download_and_install').catch(() => undefined)
      expect(await host.exited).toBe(0)

      // The installer waits for the old process, swaps the file and restarts it; the new
      // process inherits the environment, so it answers on the same DevTools port.
      await waitUntil(
        'the executable to be replaced',
        () => sha256(installed) === sha256(e2eConfig.releaseHost),
      )
      restarted = await openPage(host.debugPort)
      expect(await restarted.evaluate('document.title')).not.toBe('Host fixture')
      expect(await restarted.invoke('app_version')).toEqual({ ok: true, value: '0.5.3' })
    } finally {
      if (restarted) await exitAndWait(restarted, host.debugPort)
      await host.stop()
    }
  })
})
