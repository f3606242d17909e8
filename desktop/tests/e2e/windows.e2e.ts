import { execFileSync } from 'node:child_process'
import { mkdirSync, writeFileSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import { type AddressInfo } from 'node:net'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { Host, listTargets, type Page, tempDir, waitUntil } from './support/host'
import { NO_PRINTERS } from './support/cups'
import { onePagePdf } from './support/pdf'

// A stand-in for the Hospital server's printouts: a PDF, and a log of every request so that a
// test can show what a window did not load.
function startServer(requests: string[]): Promise<Server> {
  const server = createServer((request, response) => {
    requests.push(request.url ?? '')
    if (request.url?.startsWith('/zuruvav/discharge/7/summary/pdf')) {
      response.writeHead(200, { 'content-type': 'application/pdf' })
      response.end(onePagePdf('Discharge summary of Asha Rao'))
    } else {
      response.writeHead(404, { 'content-type': 'text/plain' })
      response.end('not found')
    }
  })
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)))
}

// The window showing `url` (its DevTools target), once it is there. Whether the engine's PDF
// viewer painted the page inside it is not visible over DevTools on this engine.
const windowShowing = (host: Host, url: (u: string) => boolean) =>
  host.target('the PDF window', (t) => t.type === 'page' && url(t.url))

const pageTargets = async (host: Host) =>
  (await listTargets(host.debugPort)).filter((t) => t.type === 'page')

describe('windows the client opens', () => {
  let host: Host
  let page: Page
  let server: Server
  let origin: string
  const requests: string[] = []
  const home = tempDir('velkor-home-')

  beforeAll(async () => {
    server = await startServer(requests)
    origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`
    const dataHome = tempDir('velkor-windows-')
    mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
    writeFileSync(
      join(dataHome, 'com.velkor.one', 'velkor-config.json'),
      JSON.stringify({ serverUrl: origin }),
    )
    // A desk without printers (CUPS unreachable): a print is saved as a PDF at once.
    host = await Host.start({ dataHome, env: { HOME: home, CUPS_SERVER: NO_PRINTERS } })
    page = await host.page()
  })
  afterAll(async () => {
    await host.stop()
    server.close()
  })

  it('shows a written document with its styles and data: images, and runs none of its script', async () => {
    const pixel =
      'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg=='
    const html = `<!doctype html><html><head><title>Admission slip</title>
      <style>p { color: rgb(200, 0, 0) }</style>
      <link rel="stylesheet" href="${origin}/remote.css"></head><body>
      <p id="name">Asha Rao</p><img id="local" src="${pixel}"><img id="remote" src="${origin}/remote.png">
      <script>document.title = 'script ran'; opener.document.title = 'reached the session'</script>
      <img src="x" onerror="document.title = 'handler ran'">
      <a id="away" href="https://evil.example/">away</a></body></html>`
    await page.evaluate(`(() => {
      window.slip = window.open('')
      window.slip.document.open()
      window.slip.document.write(${JSON.stringify(html)})
      window.slip.document.close()
      return true
    })()`)
    const slip = await host.target('the document window', (t) => t.title === 'Admission slip')
    await waitUntil('the data: image', () =>
      slip.evaluate<boolean>("document.getElementById('local').naturalWidth === 1"),
    )
    expect(
      await slip.evaluate(`({
        title: document.title,
        colour: getComputedStyle(document.getElementById('name')).color,
        remoteImage: document.getElementById('remote').naturalWidth,
        bridge: typeof window.__VELKOR_HOST__,
        transport: typeof window.qt,
        origin: origin,
        storage: (() => { try { return localStorage.length } catch (e) { return e.name } })(),
      })`),
    ).toEqual({
      title: 'Admission slip',
      colour: 'rgb(200, 0, 0)',
      remoteImage: 0,
      bridge: 'undefined',
      transport: 'undefined',
      origin: 'null',
      storage: 'SecurityError',
    })
    expect(await page.evaluate('document.title')).toBe('Host fixture')
    expect(requests.filter((r) => r.startsWith('/remote'))).toEqual([])
  })

  it('keeps a document window where it is when it tries to navigate', async () => {
    const slip = await host.target('the document window', (t) => t.title === 'Admission slip')
    const box = await slip.evaluate<{ x: number; y: number }>(
      "(() => { const r = document.getElementById('away').getBoundingClientRect(); return { x: r.x + 3, y: r.y + 3 } })()",
    )
    for (const type of ['mousePressed', 'mouseReleased']) {
      await slip.send('Input.dispatchMouseEvent', { ...box, type, button: 'left', clickCount: 1 })
    }
    await host.waitForStderr('window navigation refused: https://evil.example/')
    expect(await slip.evaluate('location.protocol + document.title')).toBe('data:Admission slip')
  })

  it('prints a written document as a PDF when the opener asks', async () => {
    await page.evaluate('window.slip.print()')
    const pdf = join(home, 'Downloads', 'Admission slip.pdf')
    await host.waitForStderr(`saved ${pdf}`)
    expect(execFileSync('pdftotext', [pdf, '-'], { encoding: 'utf8' })).toContain('Asha Rao')
    await page.evaluate('window.slip.close()')
    await waitUntil('the window to close', async () =>
      (await pageTargets(host)).every((t) => t.title !== 'Admission slip'),
    )
  })

  it('opens a PDF the page made in a window of its own', async () => {
    const pdf = onePagePdf('Lab report of Asha Rao').toString('base64')
    await page.evaluate(`(() => {
      const bytes = Uint8Array.from(atob('${pdf}'), (c) => c.charCodeAt(0))
      window.report = window.open(URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' })))
      return window.report !== null
    })()`)
    await windowShowing(host, (u) => u.startsWith('blob:velkor://app/'))
    await page.evaluate('window.report.close()')
  })

  it('opens a PDF of the configured server, and no other web address', async () => {
    const url = `${origin}/zuruvav/discharge/7/summary/pdf?token=t1`
    expect(await page.evaluate(`window.open('${url}') !== null`)).toBe(true)
    await windowShowing(host, (u) => u === url)
    // The window names its address before the engine's request reaches the server.
    await waitUntil('the server to be asked for the PDF', () =>
      requests.includes('/zuruvav/discharge/7/summary/pdf?token=t1'),
    )
    const before = (await pageTargets(host)).length
    const other = `http://localhost:${new URL(origin).port}/zuruvav/discharge/7/summary/pdf`
    await page.evaluate(`window.other = window.open('${other}'); true`)
    await waitUntil('the refused window to close', () =>
      page.evaluate<boolean>('window.other.closed'),
    )
    await host.waitForStderr('window navigation refused: http://localhost:')
    expect((await pageTargets(host)).length).toBe(before)
  })

  it('refuses scripts, files, data documents, the application and other sites as windows', async () => {
    const before = (await pageTargets(host)).length
    const refusedAtOnce = await page.evaluate<unknown[]>(`[
      'javascript:opener.document.title = "reached"',
      'file:///etc/passwd',
      'data:text/html,<script>opener.document.title = "reached"</script>',
      'velkor://app/',
    ].map((url) => window.open(url))`)
    expect(refusedAtOnce).toEqual([null, null, null, null])
    // Another site gets a window from the engine, which the host closes on its first address.
    await page.evaluate("window.away = window.open('https://evil.example/'); true")
    await host.waitForStderr('window navigation refused: https://evil.example/')
    await waitUntil('the refused window to close', () =>
      page.evaluate<boolean>('window.away.closed'),
    )
    expect((await pageTargets(host)).length).toBe(before)
    expect(await page.evaluate('document.title')).toBe('Host fixture')
  })

  it('caps the open windows at eight and stays responsive after a thousand window.open calls', async () => {
    await page.evaluate(`(() => {
      for (let i = 0; i < 1000; i++) {
        const w = window.open('')
        w.document.write('<title>flood ' + i + '</title><p>flood</p>')
        w.document.close()
      }
      for (let i = 0; i < 1000; i++) window.open(URL.createObjectURL(new Blob(['x'], { type: 'application/pdf' })))
      return true
    })()`)
    await host.waitForStderr('window refused: too many windows open')
    expect(await page.evaluate('1 + 1')).toBe(2)
    // The server PDF window is still open: seven more fit, and window.open answers null now.
    await waitUntil('eight windows', async () => (await pageTargets(host)).length === 9)
    expect(await page.evaluate("window.open(URL.createObjectURL(new Blob(['x'])))")).toBeNull()
    expect((await pageTargets(host)).length).toBe(9)
  })
})
