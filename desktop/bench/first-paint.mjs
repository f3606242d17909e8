// Start-to-first-paint of the host window: starts the executable N times under the current
// display and reads the page's paint timing over the DevTools protocol.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node desktop/bench/first-paint.mjs [executable] [runs]
import { spawn } from 'node:child_process'
import { mkdtempSync, rmSync } from 'node:fs'
import { createServer } from 'node:net'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import WebSocket from 'ws'

const executable = process.argv[2] ?? 'build/desktop/velkor-one'
const runs = Number(process.argv[3] ?? 5)

const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address()
      server.close(() => resolve(port))
    })
  })

async function evaluate(url, expression) {
  const socket = new WebSocket(url)
  await new Promise((resolve, reject) => socket.once('open', resolve).once('error', reject))
  const answer = await new Promise((resolve) => {
    socket.once('message', (data) => resolve(JSON.parse(String(data))))
    socket.send(
      JSON.stringify({
        id: 1,
        method: 'Runtime.evaluate',
        params: { expression, returnByValue: true },
      }),
    )
  })
  socket.close()
  return answer.result?.result?.value
}

async function once() {
  const port = await freePort()
  const dataHome = mkdtempSync(join(tmpdir(), 'velkor-paint-'))
  const started = Date.now()
  const child = spawn(executable, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, QTWEBENGINE_REMOTE_DEBUGGING: String(port) },
    stdio: 'ignore',
  })
  try {
    for (;;) {
      try {
        const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json()
        const page = targets.find((t) => t.type === 'page' && t.url.startsWith('velkor://app/'))
        if (page) {
          const paint = await evaluate(
            page.webSocketDebuggerUrl,
            `(() => { const p = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint')
                 || performance.getEntriesByType('paint')[0];
               return p ? performance.timeOrigin + p.startTime : null; })()`,
          )
          if (paint) return paint - started
        }
      } catch {
        // not listening yet
      }
      await new Promise((r) => setTimeout(r, 20))
    }
  } finally {
    child.kill('SIGTERM')
    await new Promise((r) => child.once('exit', r))
    rmSync(dataHome, { recursive: true, force: true })
  }
}

const times = []
for (let i = 0; i < runs; i++) times.push(await once())
times.sort((a, b) => a - b)
console.log(
  `${executable}: start to first paint over ${runs} runs: median ${times[Math.floor(runs / 2)].toFixed(0)} ms, min ${times[0].toFixed(0)} ms, max ${times.at(-1).toFixed(0)} ms`,
)
