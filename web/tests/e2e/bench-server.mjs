// The development server of the scripted browser measurements (*.bench.mjs): a fresh one on a free
// port with demo data, resolved with its address once it listens.
import { spawn } from 'node:child_process'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { fileURLToPath } from 'node:url'

export const repo = fileURLToPath(new URL('../../../', import.meta.url))

/** Starts the server on `dataDir` with demo data and `extraArgs`; gives `{ child, url }`. */
export function startDevServer(dataDir, extraArgs = []) {
  const args = ['--port', '0', '--data', dataDir, '--demo', ...extraArgs]
  const child = spawn(join(repo, 'build/server/velkor-devserver'), args, {
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`server exited (${code})`)))
    createInterface({ input: child.stdout }).on('line', (line) => {
      const match = /listening on (http:\/\/\S+)/.exec(line)
      if (match) resolve({ child, url: match[1].replace(/\/$/, '') })
    })
  })
}
