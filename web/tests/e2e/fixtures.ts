import { spawn, type ChildProcess } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { fileURLToPath } from 'node:url'
import { test as base, expect, type BrowserContext, type Page } from '@playwright/test'
import { expectAccessible } from './accessibility'

// Browser end-to-end fixtures: a development server per test file (fresh data folder, free
// loopback port, the client from build/web-local), signIn(page, role), and the accessibility
// check of every screen (expectAccessible, run by every test on the screen it ends on).

const repo = fileURLToPath(new URL('../../../', import.meta.url))
const SERVER_BIN = join(repo, 'build/server/velkor-devserver')
/** The client as the development server serves it. */
export const STATIC_DIR = join(repo, 'build/web-local')

export const DEMO_PASSWORD = process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026'
export const DEMO_FACILITY = 'velkor-demo'
export type DemoRole = 'admin' | 'doctor' | 'nurse' | 'reception' | 'pharmacy' | 'lab'

export interface DevServer {
  /** http://127.0.0.1:PORT, also the pages' baseURL. */
  url: string
  dataDir: string
  /** Everything the server printed so far (for diagnostics in failing tests). */
  output: string[]
}

interface Running extends DevServer {
  key: string
  process: ChildProcess
}

async function startServer(extraArgs: string[]): Promise<Running> {
  const dataDir = mkdtempSync(join(tmpdir(), 'velkor-e2e-'))
  const args = ['--port', '0', '--data', dataDir, '--demo', '--static', STATIC_DIR, ...extraArgs]
  const child = spawn(SERVER_BIN, args, { stdio: ['ignore', 'pipe', 'pipe'], env: serverEnv() })
  const output: string[] = []
  child.stderr.on('data', (chunk: Buffer) => output.push(chunk.toString()))

  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`server did not start:\n${output.join('')}`)),
      20_000,
    )
    child.once('error', reject)
    child.once('exit', (code) => reject(new Error(`server exited (${code}):\n${output.join('')}`)))
    createInterface({ input: child.stdout }).on('line', (line) => {
      output.push(line)
      const match = /listening on (http:\/\/[^\s]+)/.exec(line)
      if (match?.[1]) {
        clearTimeout(timer)
        resolve(match[1].replace(/\/$/, ''))
      }
    })
  })
  return { key: '', url, dataDir, output, process: child }
}

async function stopServer(server: Running): Promise<void> {
  if (server.process.exitCode === null) {
    const exited = new Promise((resolve) => server.process.once('exit', resolve))
    server.process.kill('SIGTERM')
    await Promise.race([exited, new Promise((resolve) => setTimeout(resolve, 3000))])
    if (server.process.exitCode === null) server.process.kill('SIGKILL')
  }
  rmSync(server.dataDir, { recursive: true, force: true })
}

/** One server per test file: a worker keeps the current file's server and replaces it on change. */
class ServerPool {
  private current: Running | null = null

  async forFile(file: string, extraArgs: string[]): Promise<Running> {
    const key = `${file}\n${extraArgs.join(' ')}`
    if (this.current?.key === key && this.current.process.exitCode === null) return this.current
    await this.stop()
    this.current = { ...(await startServer(extraArgs)), key }
    return this.current
  }

  async stop(): Promise<void> {
    if (this.current) await stopServer(this.current)
    this.current = null
  }
}

/**
 * A run at a chosen date (scripts/test.sh, VELKOR_TEST_TIME) moves the clock of every
 * development server by this offset (libfaketime) and the pages' clock by the same.
 */
const clockOffsetMs = Number(process.env.VELKOR_TEST_CLOCK_OFFSET ?? 0) * 1000
const FAKETIME_LIBRARY = '/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1'

/** Now as the development server and the pages see it: the test's chosen moment in a dated run. */
export function testNow(): Date {
  return new Date(Date.now() + clockOffsetMs)
}

/** Gives a browser context the dated run's clock (every context of the `context` fixture has it). */
export async function followTestClock(context: BrowserContext): Promise<void> {
  if (clockOffsetMs) await context.clock.install({ time: testNow() })
}

function serverEnv(): NodeJS.ProcessEnv {
  if (!clockOffsetMs) return process.env
  const seconds = clockOffsetMs / 1000
  return {
    ...process.env,
    LD_PRELOAD: FAKETIME_LIBRARY,
    FAKETIME: seconds >= 0 ? `+${seconds}` : String(seconds),
    FAKETIME_DONT_FAKE_MONOTONIC: '1',
  }
}

export const test = base.extend<
  { server: DevServer; serverArgs: string[]; axeLastScreen: boolean; checkLastScreen: void },
  { serverPool: ServerPool }
>({
  serverArgs: [[], { option: true }],
  context: async ({ context }, use) => {
    await followTestClock(context)
    await use(context)
  },
  // Every test also checks the screen it ends on (see accessibility.ts); tests check the screens
  // they pass through themselves with expectAccessible.
  axeLastScreen: [true, { option: true }],
  checkLastScreen: [
    async ({ page, axeLastScreen }, use, testInfo) => {
      await use()
      const passed = testInfo.status === testInfo.expectedStatus
      if (!axeLastScreen || !passed || page.isClosed() || !/^https?:/.test(page.url())) return
      testInfo.setTimeout(testInfo.timeout + 30_000) // the check has time of its own
      await expectAccessible(page, `the last screen (${new URL(page.url()).pathname})`)
    },
    { auto: true },
  ],
  serverPool: [
    async ({}, use) => {
      const pool = new ServerPool()
      await use(pool)
      await pool.stop()
    },
    { scope: 'worker' },
  ],
  server: async ({ serverPool, serverArgs }, use, testInfo) => {
    await use(await serverPool.forFile(testInfo.file, serverArgs))
  },
  baseURL: async ({ server }, use) => {
    await use(server.url)
  },
})

export { expect, expectAccessible }

/** Signs in with a demo account through the sign-in screen and waits for the reception page. */
export async function signIn(page: Page, role: DemoRole = 'reception'): Promise<void> {
  await page.goto('/login')
  await page.getByLabel('Email').fill(`${role}@velkor.demo`)
  await page.getByLabel('Password').fill(DEMO_PASSWORD)
  await page.getByLabel('Facility ID').fill(DEMO_FACILITY)
  await page.getByRole('button', { name: 'Sign In' }).click()
  await page.waitForURL('**/reception')
}
