// Starts the real host executable and drives its page over the DevTools protocol.
import { type ChildProcess, spawn } from 'node:child_process'
import { mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { fileURLToPath } from 'node:url'
import WebSocket from 'ws'

export const repoRoot = fileURLToPath(new URL('../../../../', import.meta.url))

interface E2eConfig {
  testHost: string
  nextHost: string
  noKeyHost: string
  releaseHost: string
  clientTestHost: string
  version: string
  nextVersion: string
  updatePort: number
  secretKey: string
  publicKey: string
  devKeyDir: string
}
export const e2eConfig: E2eConfig = JSON.parse(
  readFileSync(join(repoRoot, 'build/desktop/e2e-config.json'), 'utf8'),
)

const tempDirs: string[] = []

/** A fresh temporary folder, removed after the test file (see cleanup.ts). */
export function tempDir(prefix: string): string {
  const dir = mkdtempSync(join(tmpdir(), prefix))
  tempDirs.push(dir)
  return dir
}

export function removeTempDirs(): void {
  for (const dir of tempDirs.splice(0)) rmSync(dir, { recursive: true, force: true })
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer()
    server.once('error', reject)
    server.listen(0, '127.0.0.1', () => {
      const address = server.address()
      server.close(() => resolve(typeof address === 'object' && address ? address.port : 0))
    })
  })
}

/** Polls `check` until it gives a value other than undefined/false/null. */
export async function waitUntil<T>(
  what: string,
  check: () => Promise<T | undefined | null | false> | T | undefined | null | false,
  timeoutMs = 30_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs
  let lastError: unknown
  for (;;) {
    try {
      const value = await check()
      if (value !== undefined && value !== null && value !== false) return value as T
    } catch (error) {
      lastError = error
    }
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}${lastError ? `: ${String(lastError)}` : ''}`)
    }
    await new Promise((r) => setTimeout(r, 50))
  }
}

export interface InvokeOutcome {
  ok: boolean
  value?: unknown
  error?: string
}

export class Page {
  private nextId = 1
  private readonly pending = new Map<number, (message: Record<string, unknown>) => void>()

  private constructor(private readonly socket: WebSocket) {
    socket.on('message', (data) => {
      const message = JSON.parse(String(data)) as Record<string, unknown>
      const resolve = this.pending.get(message.id as number)
      if (resolve) {
        this.pending.delete(message.id as number)
        resolve(message)
      }
    })
    socket.on('close', () => {
      for (const resolve of this.pending.values()) resolve({ error: 'page connection closed' })
      this.pending.clear()
    })
  }

  static async connect(url: string): Promise<Page> {
    const socket = new WebSocket(url)
    await new Promise((resolve, reject) => {
      socket.once('open', resolve)
      socket.once('error', reject)
    })
    return new Page(socket)
  }

  send(method: string, params: Record<string, unknown> = {}): Promise<Record<string, unknown>> {
    const id = this.nextId++
    return new Promise((resolve, reject) => {
      this.pending.set(id, (message) => {
        if (message.error) reject(new Error(JSON.stringify(message.error)))
        else resolve(message.result as Record<string, unknown>)
      })
      this.socket.send(JSON.stringify({ id, method, params }))
    })
  }

  /** Evaluates an expression in the page (awaiting promises) and returns its JSON value. */
  async evaluate<T = unknown>(expression: string): Promise<T> {
    const result = await this.send('Runtime.evaluate', {
      expression,
      awaitPromise: true,
      returnByValue: true,
    })
    const details = result.exceptionDetails as
      { exception?: { description?: string }; text?: string } | undefined
    if (details) throw new Error(details.exception?.description ?? details.text ?? 'page exception')
    return (result.result as { value: T }).value
  }

  /** Calls a host operation through the page bridge. */
  invoke(op: string, args?: Record<string, unknown>): Promise<InvokeOutcome> {
    const call = `window.__VELKOR_HOST__.invoke(${JSON.stringify(op)}${args === undefined ? '' : `, ${JSON.stringify(args)}`})`
    return this.evaluate<InvokeOutcome>(
      `${call}.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: error.message }))`,
    )
  }

  close(): void {
    this.socket.close()
  }
}

/** The application page of whatever host process serves DevTools on `port`, once loaded. */
export async function openPage(port: number): Promise<Page> {
  const target = await waitUntil('the page to appear over DevTools', async () => {
    const response = await fetch(`http://127.0.0.1:${port}/json/list`)
    const targets = (await response.json()) as {
      type: string
      url: string
      webSocketDebuggerUrl: string
    }[]
    return targets.find((t) => t.type === 'page' && t.url.startsWith('velkor://app/'))
  })
  const page = await Page.connect(target.webSocketDebuggerUrl)
  // The target shows the new address while the initial empty document is still current.
  await waitUntil('the page to load', () =>
    page.evaluate<boolean>("location.protocol === 'velkor:' && document.readyState === 'complete'"),
  )
  return page
}

/** Asks the host process behind `page` to exit and waits until its DevTools port closes. */
export async function exitAndWait(page: Page, port: number): Promise<void> {
  void page.invoke('exit', { code: 0 }).catch(() => undefined)
  await waitUntil('the process to end', () =>
    fetch(`http://127.0.0.1:${port}/json/list`).then(
      () => false,
      () => true,
    ),
  )
}

export interface HostOptions {
  executable?: string
  dataHome?: string
  env?: Record<string, string>
  /** Command-line arguments (the engine reads its own switches from them too). */
  args?: string[]
  /** A command that runs the executable, given as its last argument (e.g. setpriv …). */
  wrapper?: string[]
}

export interface Target {
  type: string
  url: string
  title: string
  webSocketDebuggerUrl: string
}

/** Every DevTools target (pages, PDF viewers, ...) of the host process serving on `port`. */
export async function listTargets(port: number): Promise<Target[]> {
  const response = await fetch(`http://127.0.0.1:${port}/json/list`)
  return (await response.json()) as Target[]
}

export class Host {
  readonly stdout: string[] = []
  stderr = ''
  readonly exited: Promise<number | null>
  private stdoutRest = ''
  private pages: Page[] = []

  private constructor(
    readonly process: ChildProcess,
    readonly debugPort: number,
    readonly dataHome: string,
    private readonly ownsDataHome: boolean,
  ) {
    process.stdout?.on('data', (chunk: Buffer) => {
      const parts = (this.stdoutRest + chunk.toString('utf8')).split('\n')
      this.stdoutRest = parts.pop() ?? ''
      this.stdout.push(...parts)
    })
    process.stderr?.on('data', (chunk: Buffer) => {
      this.stderr += chunk.toString('utf8')
    })
    this.exited = new Promise((resolve) => process.once('exit', (code) => resolve(code)))
  }

  static async start(options: HostOptions = {}): Promise<Host> {
    const debugPort = await freePort()
    const dataHome = options.dataHome ?? tempDir('velkor-host-data-')
    const command = [
      ...(options.wrapper ?? []),
      options.executable ?? e2eConfig.testHost,
      ...(options.args ?? []),
    ]
    const child = spawn(command[0], command.slice(1), {
      env: {
        ...process.env,
        XDG_DATA_HOME: dataHome,
        QTWEBENGINE_REMOTE_DEBUGGING: String(debugPort),
        ...options.env,
      },
      stdio: ['ignore', 'pipe', 'pipe'],
    })
    return new Host(child, debugPort, dataHome, options.dataHome === undefined)
  }

  /** The application page, once it has finished loading. */
  async page(): Promise<Page> {
    const page = await openPage(this.debugPort)
    this.pages.push(page)
    return page
  }

  /** The first target that `match` accepts, connected, once it appears. */
  async target(what: string, match: (target: Target) => boolean): Promise<Page> {
    const target = await waitUntil(what, async () => (await listTargets(this.debugPort)).find(match))
    const page = await Page.connect(target.webSocketDebuggerUrl)
    this.pages.push(page)
    return page
  }

  async waitForStderr(text: string): Promise<void> {
    await waitUntil(`"${text}" on standard error`, () => this.stderr.includes(text), 10_000)
  }

  async waitForStdout(line: string): Promise<void> {
    await waitUntil(`"${line}" on standard output`, () => this.stdout.includes(line), 10_000)
  }

  async stop(): Promise<void> {
    for (const page of this.pages) page.close()
    if (this.process.exitCode === null && this.process.signalCode === null) {
      this.process.kill('SIGTERM')
      const timer = setTimeout(() => this.process.kill('SIGKILL'), 5_000)
      await this.exited
      clearTimeout(timer)
    }
    if (this.ownsDataHome) rmSync(this.dataHome, { recursive: true, force: true })
  }
}
