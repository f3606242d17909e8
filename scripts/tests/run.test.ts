import { mkdtempSync, rmSync } from 'node:fs'
import { createServer, type Server } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { afterEach, describe, expect, it } from 'vitest'
import { exitAndWait, freePort, openPage, waitUntil } from '../../desktop/tests/e2e/support/host'
import { commandEnv, GroupRun, portAccepts, processesMentioning } from './support'

// `make run` as a newcomer starts it: in its own process group, stopped the way a terminal or
// the window stops it. Each run has its own port and run folder.
const cleanups: (() => Promise<void> | void)[] = []
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup()
})

async function startRun(env: Record<string, string | undefined>) {
  const port = await freePort()
  const runDir = mkdtempSync(join(tmpdir(), 'velkor-run-'))
  const run = new GroupRun(
    'make',
    ['-s', 'run'],
    commandEnv({ VELKOR_PORT: String(port), VELKOR_RUN_DIR: runDir, ...env }),
  )
  cleanups.push(() => rmSync(runDir, { recursive: true, force: true }))
  cleanups.push(async () => {
    run.signalGroup('SIGKILL')
    await run.exited
  })
  return { run, port, runDir, url: `http://127.0.0.1:${port}` }
}

/** Nothing of the run is left: its process group, anything using its folder, its port. */
async function expectNothingLeft(run: GroupRun, runDir: string, port: number) {
  await waitUntil('the run to leave no process', () => !run.groupAlive(), 5_000)
  expect(processesMentioning(runDir)).toEqual([])
  expect(await portAccepts(port)).toBe(false)
}

describe('make run', () => {
  it('without a display, serves the browser client until Ctrl+C and leaves nothing behind', async () => {
    const { run, port, runDir, url } = await startRun({
      DISPLAY: undefined,
      WAYLAND_DISPLAY: undefined,
    })
    await waitUntil(
      'the browser address',
      () => run.output.includes('press Ctrl+C') || undefined,
      120_000,
    )
    expect(run.output).toContain(`Client in a browser  ${url}/`)
    expect(run.output).toContain('reception@velkor.demo')

    const page = await fetch(`${url}/login`)
    expect(page.status).toBe(200)
    expect(await page.text()).toContain('<div id="app"')
    expect(await (await fetch(`${url}/health`)).json()).toMatchObject({ ok: true })
    expect(run.process.exitCode).toBeNull()

    run.signalGroup('SIGINT')
    await run.exited
    await expectNothingLeft(run, runDir, port)
  })

  it('refuses a port in use, naming VELKOR_PORT', async () => {
    const blocker: Server = createServer()
    await new Promise<void>((resolve) => blocker.listen(0, '127.0.0.1', resolve))
    cleanups.push(() => new Promise<void>((resolve) => blocker.close(() => resolve())))
    const port = (blocker.address() as { port: number }).port

    const run = new GroupRun('make', ['-s', 'run'], commandEnv({ VELKOR_PORT: String(port) }))
    expect(await run.exited).not.toBe(0)
    expect(run.output).toContain(`Port ${port} on 127.0.0.1 is already in use`)
    expect(run.output).toContain(`VELKOR_PORT=${port + 1} make run`)
  })

  it.skipIf(!process.env.DISPLAY)(
    'opens the window on the development server; closing it stops the server',
    async () => {
      const debugPort = await freePort()
      const { run, port, runDir } = await startRun({
        QTWEBENGINE_REMOTE_DEBUGGING: String(debugPort),
      })
      await waitUntil(
        'the window to be announced',
        () => run.output.includes('close the window'),
        120_000,
      )
      const page = await openPage(debugPort)
      // With the server address stored the client goes to sign-in, not to server setup.
      await waitUntil(
        'the sign-in screen',
        () => page.evaluate<boolean>("location.pathname === '/login'"),
        60_000,
      ).catch(async (error: Error) => {
        throw new Error(`${error.message}; the page is at ${await page.evaluate('location.href')}`)
      })

      await exitAndWait(page, debugPort) // what the window's close button asks for
      page.close()
      expect(await run.exited).toBe(0)
      await expectNothingLeft(run, runDir, port)
    },
  )
})
