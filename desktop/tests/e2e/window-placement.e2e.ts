import { type ChildProcess, execFileSync, spawn } from 'node:child_process'
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { Host, listTargets, tempDir, waitUntil } from './support/host'

// The commonest hospital monitor, 1366 x 768, on an X server of this file's own (no window
// manager: the host's placement alone decides where its windows go).
let xvfb: ChildProcess
let display = ''

function startXvfb(): Promise<string> {
  return new Promise((resolve, reject) => {
    xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1366x768x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    })
    xvfb.once('error', reject)
    let out = ''
    xvfb.stdio[3]?.on('data', (chunk: Buffer) => {
      out += chunk.toString()
      if (out.includes('\n')) resolve(`:${out.trim()}`)
    })
  })
}

const x = (tool: string, ...args: string[]) =>
  execFileSync(tool, args, { encoding: 'utf8', env: { ...process.env, DISPLAY: display } }).trim()

interface Geometry {
  x: number
  y: number
  width: number
  height: number
}

function geometryOf(windowId: string): Geometry {
  const shell = x('xdotool', 'getwindowgeometry', '--shell', windowId)
  const value = (name: string) => Number(new RegExp(`^${name}=(-?\\d+)$`, 'm').exec(shell)?.[1])
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') }
}

const visibleWindows = (host: Host) => {
  try {
    return x('xdotool', 'search', '--onlyvisible', '--pid', String(host.process.pid)).split('\n')
  } catch {
    return []
  }
}

const mainWindowOf = (host: Host) =>
  waitUntil('the window to be mapped', () => visibleWindows(host)[0])

function expectOnScreen(g: Geometry) {
  expect(g.x).toBeGreaterThanOrEqual(0)
  expect(g.y).toBeGreaterThanOrEqual(0)
  expect(g.x + g.width).toBeLessThanOrEqual(1366)
  expect(g.y + g.height).toBeLessThanOrEqual(768)
}

const start = (dataHome?: string) => Host.start({ dataHome, env: { DISPLAY: display } })

const settingsFile = (dataHome: string) => join(dataHome, 'com.velkor.one', 'velkor-window.json')
const readPlacement = (dataHome: string) => {
  try {
    return JSON.parse(readFileSync(settingsFile(dataHome), 'utf8')).mainWindow
  } catch {
    return undefined
  }
}

describe('the windows on a 1366 x 768 screen', () => {
  beforeAll(async () => {
    display = await startXvfb()
  })
  afterAll(() => {
    xvfb.kill()
  })

  it('opens the main window maximised within the screen, never larger, the minimum lowered to fit', async () => {
    const host = await start()
    try {
      const page = await host.page()
      const g = geometryOf(await mainWindowOf(host))
      expectOnScreen(g)
      expect(g).toEqual({ x: 43, y: 0, width: 1280, height: 768 })
      expect(await page.evaluate('[window.innerWidth, window.innerHeight]')).toEqual([1280, 768])
      expect(x('xprop', '-id', await mainWindowOf(host), '_NET_WM_STATE')).toContain(
        '_NET_WM_STATE_MAXIMIZED_VERT',
      )
      expect(x('xprop', '-id', await mainWindowOf(host), 'WM_NORMAL_HINTS')).toContain(
        'program specified minimum size: 1024 by 640',
      )
    } finally {
      await host.stop()
    }
  })

  it('remembers its size, position and state on this screen across starts', async () => {
    const dataHome = tempDir('velkor-placement-')
    let host = await start(dataHome)
    try {
      const page = await host.page()
      const id = await mainWindowOf(host)
      await page.invoke('window_toggle_maximize') // back to normal
      x('xdotool', 'windowsize', id, '1100', '700')
      x('xdotool', 'windowmove', id, '100', '40')
      const saved = await waitUntil('the placement to be saved', () => {
        const p = readPlacement(dataHome)
        const record = p?.screens?.[p.last]
        return record?.x === 100 && record?.width === 1100 && !record.maximized ? p : undefined
      })
      expect(saved.last).toMatch(/ 1366x768\+0\+0$/)
    } finally {
      await host.stop()
    }
    host = await start(dataHome)
    try {
      await host.page()
      expect(geometryOf(await mainWindowOf(host))).toEqual({
        x: 100,
        y: 40,
        width: 1100,
        height: 700,
      })
    } finally {
      await host.stop()
    }
  })

  it('comes back on-screen when the screen it was left on is gone', async () => {
    const dataHome = tempDir('velkor-placement-')
    mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
    const gone = 'HDMI-2 1920x1080+1366+0'
    writeFileSync(
      settingsFile(dataHome),
      JSON.stringify({
        mainWindow: {
          last: gone,
          screens: { [gone]: { x: 1500, y: 200, width: 1700, height: 900, maximized: false } },
        },
      }),
    )
    const host = await start(dataHome)
    try {
      await host.page()
      expectOnScreen(geometryOf(await mainWindowOf(host)))
    } finally {
      await host.stop()
    }
  })

  it('opens a document window within the screen and closes it with Escape and with Ctrl+W', async () => {
    const host = await start()
    try {
      const page = await host.page()
      const main = await mainWindowOf(host)
      for (const key of ['Escape', 'ctrl+w']) {
        await page.evaluate(`(() => {
          const w = window.open('')
          w.document.open()
          w.document.write('<!doctype html><title>Slip ${key}</title><p>Asha Rao</p>')
          w.document.close()
          return true
        })()`)
        await host.target('the document window', (t) => t.title === `Slip ${key}`)
        const doc = await waitUntil('the document window to be mapped', () =>
          visibleWindows(host).find((w) => w !== main),
        )
        const g = geometryOf(doc)
        expectOnScreen(g)
        expect(g.width).toBe(900)
        x('xdotool', 'windowfocus', '--sync', doc)
        x('xdotool', 'key', key)
        await waitUntil(`the document window to close on ${key}`, async () =>
          (await listTargets(host.debugPort)).every((t) => t.title !== `Slip ${key}`),
        )
      }
    } finally {
      await host.stop()
    }
  })
})
