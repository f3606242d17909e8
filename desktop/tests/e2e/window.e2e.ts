import { execFileSync } from 'node:child_process'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { e2eConfig, Host, type Page, waitUntil } from './support/host'

// Real X input and window properties through xdotool and xprop (no window manager runs under
// Xvfb, so the host's own border handling does the resizing).
const x = (tool: string, ...args: string[]) => execFileSync(tool, args, { encoding: 'utf8' }).trim()

function windowOf(host: Host): Promise<string> {
  return waitUntil('the window to be mapped', () => {
    try {
      return x('xdotool', 'search', '--onlyvisible', '--pid', String(host.process.pid)).split(
        '\n',
      )[0]
    } catch {
      return undefined
    }
  })
}

const innerSize = (page: Page) =>
  page.evaluate<[number, number]>('[window.innerWidth, window.innerHeight]')

describe('the main window', () => {
  let host: Host
  let page: Page
  let windowId: string

  beforeAll(async () => {
    host = await Host.start()
    page = await host.page()
    windowId = await windowOf(host)
  })
  afterAll(() => host.stop())

  it('opens centred at 1280 x 800 without a system frame, titled "Velkor One"', async () => {
    expect(await innerSize(page)).toEqual([1280, 800])
    const geometry = x('xdotool', 'getwindowgeometry', windowId)
    expect(geometry).toContain('Position: 320,140') // centred on the 1920 x 1080 screen
    expect(geometry).toContain('Geometry: 1280x800')
    expect(x('xdotool', 'getwindowname', windowId)).toBe('Velkor One')
    // Motif hints (flags, functions, decorations, ...): decorations given, and none of them.
    const [flags, , decorations] = x('xprop', '-id', windowId, '_MOTIF_WM_HINTS')
      .split('=')[1]
      .split(',')
      .map(Number)
    expect(flags & 2).toBe(2)
    expect(decorations).toBe(0)
    expect(x('xprop', '-id', windowId, 'WM_NORMAL_HINTS')).toContain(
      'program specified minimum size: 1024 by 640',
    )
  })

  it('resizes from its border but never below 1024 x 640', async () => {
    const [right, bottom] = [320 + 1280 - 2, 140 + 800 - 2]
    x('xdotool', 'mousemove', String(right), String(bottom), 'mousedown', '1')
    x('xdotool', 'mousemove', String(right - 600), String(bottom - 400))
    x('xdotool', 'mousemove', String(right - 700), String(bottom - 500), 'mouseup', '1')
    await waitUntil('the window to shrink', async () => (await innerSize(page))[0] < 1280)
    expect(await innerSize(page)).toEqual([1024, 640])
    expect(x('xdotool', 'getwindowgeometry', windowId)).toContain('Position: 320,140')
  })

  it('opens an independent second window on a second start', async () => {
    const second = await Host.start({ dataHome: host.dataHome })
    try {
      const secondPage = await second.page()
      const secondWindow = await windowOf(second)
      expect(secondWindow).not.toBe(windowId)
      expect(await secondPage.evaluate('document.title')).toBe('Host fixture')
      // Both stay alive and answer on their own.
      expect(await page.invoke('app_version')).toEqual({ ok: true, value: e2eConfig.version })
      expect(await secondPage.invoke('app_version')).toEqual({ ok: true, value: e2eConfig.version })
    } finally {
      await second.stop()
    }
  })
})
