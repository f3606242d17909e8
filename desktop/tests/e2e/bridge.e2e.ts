import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { exitAndWait, Host, openPage, type Page, tempDir, waitUntil } from './support/host'

describe('the page bridge', () => {
  let host: Host
  let page: Page
  // A stand-in for the desktop's URL opener that records what it was asked to open.
  const fakeBin = tempDir('velkor-fake-bin-')
  const opened = join(fakeBin, 'opened.txt')

  beforeAll(async () => {
    writeFileSync(join(fakeBin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`)
    chmodSync(join(fakeBin, 'xdg-open'), 0o755)
    // Printed documents go to this home's Downloads (no printer is chosen here).
    host = await Host.start({
      env: { PATH: `${fakeBin}:${process.env.PATH ?? ''}`, HOME: tempDir('velkor-bridge-home-') },
    })
    page = await host.page()
  })
  afterAll(() => host.stop())

  it('is defined before page scripts run and answers the application version', async () => {
    expect(await page.evaluate('window.hostAtFirstScript')).toBe('function')
    expect(await page.invoke('app_version')).toEqual({ ok: true, value: '0.5.3' })
  })

  it('writes the exact print lines to standard output and answers where the document went', async () => {
    const receipt = '{"invoice":"INV-1","total":"1200.50","patient":"Asha Rao"}'
    const calls: [string, Record<string, unknown>, string][] = [
      ['print_receipt', { receiptJson: receipt }, `PRINT_RECEIPT: ${receipt}`],
      ['print_prescription', { rxJson: '{"rx":[1,2]}' }, 'PRINT_PRESCRIPTION: {"rx":[1,2]}'],
      ['print_wristband', { patientJson: '{"mrn":"MRN-9"}' }, 'PRINT_WRISTBAND: {"mrn":"MRN-9"}'],
      [
        'print_ipd_final_bill',
        { admissionId: 'ADM-77', accountJson: '{}' },
        'PRINT_IPD_FINAL_BILL: admission_id=ADM-77',
      ],
    ]
    for (const [op, args, line] of calls) {
      const outcome = await page.invoke(op, args)
      expect(outcome, op).toMatchObject({
        ok: true,
        value: { file: expect.stringMatching(/\.pdf$/) },
      })
      await host.waitForStdout(line)
    }
    // The line is written whatever becomes of the document; a payload that is no JSON object
    // then fails with its reason.
    expect(await page.invoke('print_wristband', { patientJson: 'MRN-9' })).toEqual({
      ok: false,
      error: 'print_wristband: patientJson is not a JSON object',
    })
    await host.waitForStdout('PRINT_WRISTBAND: MRN-9')
  })

  it('rejects arguments of the wrong type, naming the argument and the operation', async () => {
    expect(await page.invoke('print_ipd_final_bill', { admissionId: 42 })).toEqual({
      ok: false,
      error: 'print_ipd_final_bill: argument "admissionId" must be a string',
    })
    expect(await page.invoke('print_receipt', {})).toEqual({
      ok: false,
      error: 'print_receipt: missing argument "receiptJson"',
    })
    expect(await page.invoke('shell_execute', { command: 'id' })).toEqual({
      ok: false,
      error: 'unknown operation: shell_execute',
    })
    expect(host.stdout.some((line) => line.includes('admission_id=42'))).toBe(false)
  })

  it('keeps settings in a file of the application data folder', async () => {
    const file = 'velkor-config.json'
    expect(await page.invoke('settings_load', { file })).toEqual({ ok: true, value: null })
    expect(await page.invoke('settings_get', { file, key: 'serverUrl' })).toEqual({
      ok: true,
      value: null,
    })
    await page.invoke('settings_set', { file, key: 'serverUrl', value: 'http://192.168.1.20:3700' })
    expect(await page.invoke('settings_save', { file })).toEqual({ ok: true, value: null })
    const onDisk = JSON.parse(readFileSync(join(host.dataHome, 'com.velkor.one', file), 'utf8'))
    expect(onDisk).toEqual({ serverUrl: 'http://192.168.1.20:3700' })
    expect(await page.invoke('settings_load', { file: '../escape.json' })).toMatchObject({
      ok: false,
    })
    expect(existsSync(join(host.dataHome, 'escape.json'))).toBe(false)
  })

  it('opens external links that target a new window outside, and the window stays', async () => {
    const box = await page.evaluate<{ x: number; y: number }>(
      "(() => { const r = document.getElementById('help').getBoundingClientRect(); return { x: r.x + 5, y: r.y + 5 }; })()",
    )
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', {
        type,
        x: box.x,
        y: box.y,
        button: 'left',
        clickCount: 1,
      })
    }
    const urls = await waitUntil(
      'the link to be opened',
      () => existsSync(opened) && readFileSync(opened, 'utf8'),
    )
    expect(urls).toBe('https://help.velkor.example/start\n')
    expect(await page.evaluate('location.href')).toBe('velkor://app/')
  })

  it('ends the process with the code the page asks for', async () => {
    // The answer may never come: the process ends while the page waits.
    void page.invoke('exit', { code: 3 }).catch(() => undefined)
    expect(await host.exited).toBe(3)
  })
})

describe('restart', () => {
  it('ends the process and starts the same executable again', async () => {
    const host = await Host.start()
    let again: Page | undefined
    try {
      const page = await host.page()
      void page.invoke('restart').catch(() => undefined)
      expect(await host.exited).toBe(0)
      // The new process keeps the environment, so it answers on the same DevTools port.
      again = await openPage(host.debugPort)
      expect(await again.evaluate('document.title')).toBe('Host fixture')
      expect(await again.invoke('app_version')).toEqual({ ok: true, value: '0.5.3' })
    } finally {
      if (again) await exitAndWait(again, host.debugPort)
      await host.stop()
    }
  })
})
