import { type ChildProcess } from 'node:child_process'
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { click, fill, shows, startServer } from './support/client'
import { e2eConfig, exitAndWait, Host, type Page, tempDir, waitUntil } from './support/host'

// A PC by the waiting hall's TV that nobody signs in to: the host started as the display (by
// --hall-display, or by the setting the set-up screen stores) opens straight into it, full screen, and
// an unpaired PC into the display's set-up.

async function api<T>(url: string, init: RequestInit & { token?: string } = {}): Promise<T> {
  const headers = { 'Content-Type': 'application/json', Authorization: `Bearer ${init.token}` }
  const res = await fetch(url, { ...init, headers })
  expect(res.ok, `${init.method ?? 'GET'} ${url}: ${res.status}`).toBe(true)
  return (await res.json()) as T
}

describe('a host started as the waiting-hall display', () => {
  let server: { child: ChildProcess; url: string }
  let code: string
  const dataHome = tempDir('velkor-hall-start-')
  const config = join(dataHome, 'com.velkor.one', 'velkor-config.json')
  const running: Host[] = []

  async function start(args: string[]): Promise<{ host: Host; page: Page }> {
    const host = await Host.start({ executable: e2eConfig.clientTestHost, dataHome, args })
    running.push(host)
    return { host, page: await host.page() }
  }
  const path = (page: Page) => page.evaluate<string>('location.pathname')
  const fillsScreen = (page: Page) =>
    page.evaluate<boolean>(
      'window.innerWidth === screen.width && window.innerHeight === screen.height',
    )

  beforeAll(async () => {
    server = await startServer(tempDir('velkor-hall-start-server-'))
    const admin = (
      await api<{ token: string }>(`${server.url}/auth/login`, {
        method: 'POST',
        body: JSON.stringify({
          username: 'admin@velkor.demo',
          password: process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026',
          facilityId: 'velkor-demo',
        }),
      })
    ).token
    code = (
      await api<{ data: { pairing_code: string } }>(`${server.url}/api/v1/queue-displays`, {
        method: 'POST',
        token: admin,
        body: JSON.stringify({
          name: 'OPD hall',
          departments: [{ department_id: 'dept-ent', room: '4' }],
        }),
      })
    ).data.pairing_code
    mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
    writeFileSync(config, JSON.stringify({ serverUrl: server.url }))
  }, 60_000)
  afterAll(async () => {
    for (const host of running) await host.stop()
    server?.child.kill()
  })

  it('with --hall-display opens the set-up full screen, pairs there, shows the board and stores the start setting', async () => {
    const { host, page } = await start(['--hall-display'])
    await waitUntil('the set-up', async () => (await path(page)) === '/display/setup')
    expect(await page.invoke('start_options')).toEqual({
      ok: true,
      value: { display: true, screen: null },
    })
    await waitUntil('the window to fill the screen', () => fillsScreen(page))
    // Started as the display, the set-up offers no way back to a sign-in nobody uses here.
    expect(
      await page.evaluate<boolean>(`document.body.innerText.includes('Back to sign-in')`),
    ).toBe(false)
    await fill(page, 'Pairing code', code)
    await click(page, 'button', 'Pair display')
    // The display shows in this window, not in a second one.
    await waitUntil('the board', async () => (await path(page)) === '/display')
    await shows(page, 'Room 4')
    await page.evaluate(`history.back(); true`)
    await waitUntil('the set-up again', async () => (await path(page)) === '/display/setup')
    await click(page, 'label', 'Start this PC as the display')
    await waitUntil('the stored start setting', () => {
      const stored = JSON.parse(readFileSync(config, 'utf8')) as Record<string, unknown>
      return stored.startOnDisplay === true && stored.displayScreen === 0
    })
    // Ended as a person ends it, so that the page's storage (the display's token) is written.
    await exitAndWait(page, host.debugPort)
  }, 120_000)

  it('with the setting opens the paired board at start; --no-hall-display opens the sign-in with the set-up entry', async () => {
    const hall = await start([])
    await shows(hall.page, 'Room 4')
    expect(await path(hall.page)).toBe('/display')
    await waitUntil('the window to fill the screen', () => fillsScreen(hall.page))
    await hall.host.stop()

    const desk = await start(['--no-hall-display'])
    await waitUntil('the sign-in', async () => (await path(desk.page)) === '/login')
    await click(desk.page, 'button', 'Set Up Waiting-Hall Display')
    await waitUntil('the set-up', async () => (await path(desk.page)) === '/display/setup')
    await shows(desk.page, 'This PC is paired as a display.')
    await desk.host.stop()
  }, 120_000)
})
