// A local release server on the test host's compiled-in loopback endpoint, and releases made
// by scripts/release.sh with the build's throw-away key.
import { execFileSync } from 'node:child_process'
import { createReadStream, existsSync, statSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import { join, normalize } from 'node:path'

import { e2eConfig, repoRoot, tempDir } from './host'

export interface ReleaseOptions {
  version: string
  notes?: string
  package?: string
  executable?: string
  secretKey?: string
}

/** Runs scripts/release.sh into `out`; throws with the script's error text when it refuses. */
export function release(out: string, baseUrl: string, options: ReleaseOptions): string {
  const args = [
    '--version',
    options.version,
    '--secret-key',
    options.secretKey ?? e2eConfig.secretKey,
    '--base-url',
    baseUrl,
    '--out',
    out,
    '--platform',
    'linux-x86_64',
    '--pub-date',
    '2026-03-01T09:30:00Z',
  ]
  if (options.notes) args.push('--notes', options.notes)
  if (options.package) args.push('--package', options.package)
  if (options.executable) args.push('--executable', options.executable)
  try {
    execFileSync(join(repoRoot, 'scripts/release.sh'), args, { stdio: 'pipe' })
  } catch (error) {
    throw new Error(String((error as { stderr?: Buffer }).stderr ?? error))
  }
  return join(out, 'latest.json')
}

export class ReleaseServer {
  readonly dir = tempDir('velkor-release-')
  readonly baseUrl = `http://127.0.0.1:${e2eConfig.updatePort}`
  /** Paths requested so far. */
  readonly requests: string[] = []
  private readonly held = new Map<string, Promise<void>>()
  private server?: Server

  async start(): Promise<void> {
    this.server = createServer((request, response) => {
      const path = normalize(decodeURIComponent(new URL(request.url ?? '/', this.baseUrl).pathname))
      this.requests.push(path)
      void (this.held.get(path) ?? Promise.resolve()).then(() => {
        const file = join(this.dir, path)
        if (!file.startsWith(this.dir) || !existsSync(file) || !statSync(file).isFile()) {
          response.writeHead(404).end()
          return
        }
        response.writeHead(200, { 'content-length': statSync(file).size })
        createReadStream(file).pipe(response)
      })
    })
    await new Promise<void>((resolve, reject) => {
      this.server?.once('error', (error) =>
        reject(new Error(`release server cannot listen on ${this.baseUrl}: ${String(error)}`)),
      )
      this.server?.listen(e2eConfig.updatePort, '127.0.0.1', resolve)
    })
  }

  async stop(): Promise<void> {
    await new Promise((resolve) => this.server?.close(resolve))
  }

  /** Answers requests for `path` only once the returned function is called. */
  hold(path: string): () => void {
    let release = () => {}
    this.held.set(path, new Promise<void>((resolve) => (release = resolve)))
    return () => {
      this.held.delete(path)
      release()
    }
  }

  /** Publishes a release through scripts/release.sh; answers the manifest's path. */
  publish(options: ReleaseOptions): string {
    return release(this.dir, this.baseUrl, options)
  }
}
