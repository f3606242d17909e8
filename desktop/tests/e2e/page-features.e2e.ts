import { execFileSync } from 'node:child_process'
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { Host, type Page, tempDir, waitUntil } from './support/host'
import { NO_PRINTERS } from './support/cups'

const x = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' }).trim()

function visibleWindows(host: Host): string[] {
  try {
    return x('xdotool', 'search', '--onlyvisible', '--pid', String(host.process.pid)).split('\n')
  } catch {
    return []
  }
}

describe('web platform features in the main window', () => {
  let host: Host
  let page: Page
  const home = tempDir('velkor-home-')
  const downloads = join(home, 'Downloads')

  // A private sound server with a silent source stands in for the microphone (the engine's
  // fake capture device offers no audio input here).
  const sound = { XDG_RUNTIME_DIR: tempDir('velkor-sound-') }
  const pulse = (...args: string[]) =>
    execFileSync('pulseaudio', args, { env: { ...process.env, ...sound }, stdio: 'ignore' })

  beforeAll(async () => {
    pulse('-n', '--daemonize=yes', '--exit-idle-time=-1', '--load=module-native-protocol-unix',
      '--load=module-null-source source_name=velkor_mic')
    // A desk without printers (CUPS unreachable): a print is saved as a PDF at once.
    host = await Host.start({ env: { HOME: home, CUPS_SERVER: NO_PRINTERS, ...sound } })
    page = await host.page()
  })
  afterAll(async () => {
    await host.stop()
    pulse('--kill')
  })

  it('saves window.print() as a PDF of the page in its print layout', async () => {
    await page.evaluate("location.href = '/features'")
    await waitUntil('the features page', () =>
      page.evaluate<boolean>("document.title === 'Features fixture' && document.readyState === 'complete'"),
    )
    void page.evaluate('window.print()')
    const pdf = join(downloads, 'Features fixture.pdf')
    await host.waitForStderr(`saved ${pdf}`)
    const text = x('pdftotext', '-layout', pdf, '-')
    expect(text).toContain('Daily Collection Report')
    expect(text).toContain('Printed heading only')
    expect(text).not.toContain('Shown on screen only')
    // A second print never replaces the first.
    void page.evaluate('window.print()')
    await host.waitForStderr(`saved ${join(downloads, 'Features fixture (1).pdf')}`)
  })

  it('saves an <a download> of a file the page made into the downloads folder, never over a file', async () => {
    mkdirSync(downloads, { recursive: true })
    const name = 'schedule_register_2026-12-16.csv'
    writeFileSync(join(downloads, name), 'kept')
    const csv = 'Date,Drug,Quantity\n2026-12-16,Alprazolam 0.5 mg,10\n'
    await page.evaluate(`(() => {
      const a = document.createElement('a')
      a.href = URL.createObjectURL(new Blob([${JSON.stringify(csv)}], { type: 'text/csv;charset=utf-8;' }))
      a.download = '${name}'
      document.body.appendChild(a)
      a.click()
      a.remove()
      return true
    })()`)
    const saved = join(downloads, 'schedule_register_2026-12-16 (1).csv')
    await host.waitForStderr(`saved ${saved}`)
    expect(readFileSync(saved, 'utf8')).toBe(csv)
    expect(readFileSync(join(downloads, name), 'utf8')).toBe('kept')
    expect(readdirSync(downloads).filter((f) => f.endsWith('.csv'))).toHaveLength(2)
  })

  it('records from the microphone, and refuses the camera and the location', async () => {
    const outcome = await page.evaluate(`(async () => {
      const stream = await navigator.mediaDevices.getUserMedia({ audio: true })
      const recorder = new MediaRecorder(stream, { mimeType: 'audio/webm' })
      const chunks = []
      recorder.ondataavailable = (e) => chunks.push(e.data)
      const stopped = new Promise((resolve) => (recorder.onstop = resolve))
      recorder.start()
      await new Promise((resolve) => setTimeout(resolve, 600))
      recorder.stop()
      await stopped
      stream.getTracks().forEach((t) => t.stop())
      const camera = await navigator.mediaDevices.getUserMedia({ video: true }).then(() => 'granted', (e) => e.name)
      const location = await new Promise((resolve) =>
        navigator.geolocation.getCurrentPosition(() => resolve('granted'), (e) => resolve(e.code)))
      return { secure: window.isSecureContext, bytes: new Blob(chunks).size, camera, location }
    })()`)
    // There is no camera here, so only the location shows the refusal itself.
    expect(outcome).toMatchObject({ secure: true, location: 1 })
    expect(['NotAllowedError', 'NotFoundError']).toContain((outcome as { camera: string }).camera)
    expect((outcome as { bytes: number }).bytes).toBeGreaterThan(100)
  })

  it('copies text to the system clipboard', async () => {
    await page.send('Emulation.setFocusEmulationEnabled', { enabled: true })
    await page.evaluate("navigator.clipboard.writeText('Take with food, twice daily')")
    expect(x('xclip', '-o', '-selection', 'clipboard')).toBe('Take with food, twice daily')
    // Reading the clipboard by script stays refused.
    expect(await page.evaluate('navigator.clipboard.readText().then(() => "read", (e) => e.name)')).toBe(
      'NotAllowedError',
    )
  })

  it('asks with a real modal prompt and takes the answer typed into it', async () => {
    const before = visibleWindows(host)
    void page.evaluate("window.answer = prompt('Reason for cancellation:')")
    const dialog = await waitUntil('the prompt dialog', () =>
      visibleWindows(host).find((id) => !before.includes(id)),
    )
    x('xdotool', 'windowfocus', '--sync', dialog)
    x('xdotool', 'type', '--delay', '20', 'Patient left')
    x('xdotool', 'key', 'Return')
    await waitUntil('the answer', () => page.evaluate<string | null>('window.answer'))
    expect(await page.evaluate('window.answer')).toBe('Patient left')
  })
})
