// A local release server on the test host's compiled-in loopback endpoint, and releases made
// by scripts/release.sh with the build's throw-away key.
import { execFileSync } from 'node:child_process'
import { createReadStream, existsSync, statSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import { join, normalize } from 'node:path'

import { e2eConfig, repoRoot, tempDir } from './host'

export class ReleaseServer {
  readonly dir = tempDir('velkor-release-')
  readonly baseUrl = `http://127.0.0.1:${e2eConfig.updatePort}`
  private server?: Server

  async start(): Promise<void> {
    this.server = createServer((request, response) => {
      const path = normalize(decodeURIComponent(new URL(request.url ?? '/', this.baseUrl).pathname))
      const file = join(this.dir, path)
      if (!file.startsWith(this.dir) || !existsSync(file) || !statSync(file).isFile()) {
        response.writeHead(404).end()
        return
      }
      response.writeHead(200, { 'content-length': statSync(file).size })
      createReadStream(file).pipe(response)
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

  /** Publishes a release through scripts/release.sh; answers the manifest's path. */
  publish(options: {
    version: string
    notes?: string
    package?: string
    executable?: string
  }): string {
    const args = [
      '--version',
      options.version,
      '--secret-key',
      e2eConfig.secretKey,
      '--base-url',
      this.baseUrl,
      '--out',
      this.dir,
      '--platform',
      'linux-x86_64',
      '--pub-date',
      '2026-03-01T09:30:00Z',
    ]
    if (options.notes) args.push('--notes', options.notes)
    if (options.package) args.push('--package', options.package)
    if (options.executable) args.push('--executable', options.executable)
    execFileSync(join(repoRoot, 'scripts/release.sh'), args, { stdio: 'pipe' })
    return join(this.dir, 'latest.json')
  }
}
