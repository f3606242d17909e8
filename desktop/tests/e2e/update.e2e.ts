import { createHash } from 'node:crypto'
import {
  appendFileSync,
  chmodSync,
  copyFileSync,
  existsSync,
  mkdirSync,
  readFileSync,
  rmSync,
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
import { release, ReleaseServer } from './support/release'

const server = new ReleaseServer()
beforeAll(() => server.start())
afterAll(() => server.stop())

const { version, nextVersion } = e2eConfig
const sha256 = (file: string) => createHash('sha256').update(readFileSync(file)).digest('hex')
const dataFolder = (host: Host) => join(host.dataHome, 'com.velkor.one')

describe('application updates through the bridge', () => {
  const work = tempDir('velkor-update-')
  const record = join(work, 'installer-ran.txt')
  // A test installer that records how it was started.
  const installer = join(work, 'velkor-one-test-installer.run')
  const installerPath = '/velkor-one-test-installer.run'
  let host: Host
  let page: Page

  beforeAll(() => {
    writeFileSync(installer, `#!/bin/sh\nprintf '%s\\n' "$0" "$@" > '${record}'\n`)
    chmodSync(installer, 0o755)
  })
  beforeEach(async () => {
    rmSync(record, { force: true })
    host = await Host.start()
    page = await host.page()
  })
  afterEach(() => host.stop())

  async function installerRefused(error: string): Promise<void> {
    expect(await page.invoke('update_download_and_install')).toEqual({ ok: false, error })
    expect(existsSync(record)).toBe(false)
    expect(await page.invoke('app_version')).toEqual({ ok: true, value: version })
  }

  it('offers a newer version, verifies it and starts the installer from the data folder', async () => {
    server.publish({ version: '0.6.0', notes: 'Line one\nLine two', package: installer })
    const check = await page.invoke('update_check')
    expect(check).toMatchObject({
      ok: true,
      value: {
        version: '0.6.0',
        currentVersion: version,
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
    const [file, ...args] = ran.split('\n')
    expect(file.startsWith(join(dataFolder(host), 'updates', 'velkor-one-update-'))).toBe(true)
    expect(args).toEqual([
      '--passive',
      '--restart',
      '--target',
      e2eConfig.testHost,
      '--pid',
      String(host.process.pid),
      '--log',
      join(dataFolder(host), 'update.log'),
      '',
    ])
  })

  it('refuses an installer whose signature does not match, after reporting the download', async () => {
    server.publish({ version: '0.6.1', package: installer })
    appendFileSync(join(server.dir, 'velkor-one-test-installer.run'), '\n# tampered\n')
    const size = readFileSync(join(server.dir, 'velkor-one-test-installer.run')).length
    await page.evaluate(`window.progress = [];
      window.addEventListener('velkor:update-progress', (e) => window.progress.push(e.detail))`)
    expect(await page.invoke('update_check')).toMatchObject({
      ok: true,
      value: { version: '0.6.1' },
    })
    await installerRefused('update refused: signature does not match the file')
    const progress = await page.evaluate<{ received: number; total: number }[]>('window.progress')
    expect(progress.at(-1)).toEqual({ received: size, total: size })
  })

  it('refuses an older signed package offered under a newer version', async () => {
    const manifest = server.publish({ version: '0.4.0', package: installer })
    writeFileSync(manifest, readFileSync(manifest, 'utf8').replace('"0.4.0"', '"0.9.0"'))
    expect(await page.invoke('update_check')).toMatchObject({
      ok: true,
      value: { version: '0.9.0' },
    })
    await installerRefused(
      'update refused: the package is signed as "velkor-one 0.4.0 linux-x86_64 ' +
        'velkor-one-test-installer.run", not as velkor-one 0.9.0 linux-x86_64',
    )
  })

  it('refuses an installer over the size limit', async () => {
    const large = join(work, 'velkor-one-large.run')
    writeFileSync(large, `#!/bin/sh\nprintf ran > '${record}'\nexit 0\n`)
    appendFileSync(large, Buffer.alloc(33 * 1024 * 1024, '#'))
    server.publish({ version: '0.6.2', package: large })
    expect(await page.invoke('update_check')).toMatchObject({
      ok: true,
      value: { version: '0.6.2' },
    })
    await installerRefused('update refused: the installer is larger than 32 MiB')
  })

  it('installs the offer it started with when a check withdraws it during the download', async () => {
    server.publish({ version: '0.6.0', package: installer })
    expect(await page.invoke('update_check')).toMatchObject({
      ok: true,
      value: { version: '0.6.0' },
    })
    const resume = server.hold(installerPath)
    void page.invoke('update_download_and_install').catch(() => undefined)
    await waitUntil('the download to start', () => server.requests.includes(installerPath))

    server.publish({ version, package: installer })
    expect(await page.invoke('update_check')).toEqual({ ok: true, value: null })
    resume()
    expect(await host.exited).toBe(0)
    await waitUntil('the installer to run', () => existsSync(record))
  })

  it('offers nothing for the running or an older version', async () => {
    for (const offered of [version, '0.4.9']) {
      server.publish({ version: offered, package: installer })
      expect(await page.invoke('update_check'), offered).toEqual({ ok: true, value: null })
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

describe('a build without an update signing key', () => {
  it('offers no update and does not even fetch the manifest', async () => {
    server.publish({ version: nextVersion, executable: e2eConfig.nextHost })
    server.requests.length = 0
    const host = await Host.start({ executable: e2eConfig.noKeyHost })
    try {
      const page = await host.page()
      expect(await page.invoke('update_check')).toEqual({ ok: true, value: null })
      expect(server.requests).toEqual([])
      expect(host.stderr).toContain('this build has no valid update signing key')
    } finally {
      await host.stop()
    }
  })
})

describe('release packages', () => {
  it('are made only of an executable reporting the release version and carrying its key', () => {
    const out = tempDir('velkor-release-check-')
    const devKey = join(e2eConfig.devKeyDir, 'update.key')
    const refused: [string, string, string, RegExp][] = [
      [e2eConfig.testHost, nextVersion, e2eConfig.secretKey, /reports version .* not /],
      [e2eConfig.noKeyHost, version, e2eConfig.secretKey, /carries no update public key/],
      [e2eConfig.releaseHost, version, e2eConfig.secretKey, /another update public key/],
    ]
    for (const [executable, offered, secretKey, error] of refused) {
      expect(() =>
        release(out, server.baseUrl, { version: offered, executable, secretKey }),
      ).toThrow(error)
      expect(existsSync(join(out, 'latest.json'))).toBe(false)
    }
    // The product build carries the development key made by the build.
    const manifest = release(out, server.baseUrl, {
      version,
      executable: e2eConfig.releaseHost,
      secretKey: devKey,
    })
    expect(JSON.parse(readFileSync(manifest, 'utf8')).version).toBe(version)
  })

  it('replace the installed executable and the new version runs and is not offered again', async () => {
    const installed = join(tempDir('velkor-installed-'), 'velkor-one')
    copyFileSync(e2eConfig.testHost, installed)
    chmodSync(installed, 0o755)
    server.publish({ version: nextVersion, notes: 'Real package', executable: e2eConfig.nextHost })

    const host = await Host.start({ executable: installed })
    let restarted: Page | undefined
    try {
      const page = await host.page()
      expect(await page.invoke('update_check')).toMatchObject({
        ok: true,
        value: { version: nextVersion },
      })
      void page.invoke('update_download_and_install').catch(() => undefined)
      expect(await host.exited).toBe(0)

      // The installer waits for the old process, swaps the file and restarts it; the new
      // process inherits the environment and output, so it answers on the same DevTools port.
      await waitUntil(
        'the executable to be replaced',
        () => sha256(installed) === sha256(e2eConfig.nextHost),
      )
      restarted = await openPage(host.debugPort)
      expect(await restarted.invoke('app_version')).toEqual({ ok: true, value: nextVersion })
      expect(await restarted.invoke('update_check')).toEqual({ ok: true, value: null })
      await waitUntil('the outcome to be shown', () =>
        host.stderr.includes(`Velkor One ${nextVersion} installed to ${installed}`),
      )
      expect(existsSync(join(dataFolder(host), 'update.log'))).toBe(false)
    } finally {
      if (restarted) await exitAndWait(restarted, host.debugPort)
      await host.stop()
    }
  })

  it('that cannot be written leave the old version running and say why', async () => {
    const folder = join(tempDir('velkor-readonly-'), 'app')
    mkdirSync(folder)
    const installed = join(folder, 'velkor-one')
    copyFileSync(e2eConfig.testHost, installed)
    chmodSync(installed, 0o755)
    chmodSync(folder, 0o555)
    server.publish({ version: nextVersion, executable: e2eConfig.nextHost })

    // Root writes anywhere; without the override capability it obeys the folder's mode.
    const wrapper =
      process.getuid?.() === 0
        ? ['setpriv', '--bounding-set', '-dac_override,-dac_read_search', '--']
        : []
    const host = await Host.start({ executable: installed, wrapper })
    let restarted: Page | undefined
    try {
      const page = await host.page()
      expect(await page.invoke('update_check')).toMatchObject({ ok: true })
      void page.invoke('update_download_and_install').catch(() => undefined)
      expect(await host.exited).toBe(0)

      restarted = await openPage(host.debugPort)
      expect(await restarted.invoke('app_version')).toEqual({ ok: true, value: version })
      expect(sha256(installed)).toBe(sha256(e2eConfig.testHost))
      await waitUntil('the reason to be shown', () =>
        host.stderr.includes(
          `Velkor One ${nextVersion} was not installed: cannot write to ${folder}; the previous version is kept`,
        ),
      )
    } finally {
      if (restarted) await exitAndWait(restarted, host.debugPort)
      await host.stop()
      chmodSync(folder, 0o755)
    }
  })
})
