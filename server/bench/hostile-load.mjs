// Hostile and bursty clients against a running development server (load figures, not a test):
//   node server/bench/hostile-load.mjs <url> <pid> writers|subscribers|resets
// writers:     64 parallel writers registering patients (count of answers by status)
// subscribers: resident memory of the server with 16 subscribers that never read while large
//              messages are published, and 10 s after
// resets:      64 streams reset by their clients, then the time until a new stream opens and
//              until the same sessions may open streams again
import { readFileSync } from 'node:fs'
import http from 'node:http'
import net from 'node:net'

const [url, pid, mode] = process.argv.slice(2)
const base = new URL(url)
const password = process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026'
const accounts = [
  'admin@velkor.demo',
  'reception@velkor.demo',
  'doctor@velkor.demo',
  'meera.iyer@velkor.demo',
  'arjun.nair@velkor.demo',
  'kavya.reddy@velkor.demo',
  'nurse@velkor.demo',
  'pharmacy@velkor.demo',
  'lab@velkor.demo',
]

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))
const rssMb = () => {
  const line = readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)
  return line ? (Number(line[1]) / 1024).toFixed(0) : 'n/a'
}

function request(method, path, token, body, agent) {
  return new Promise((resolve) => {
    const data = body === undefined ? undefined : JSON.stringify(body)
    const req = http.request(
      {
        host: base.hostname,
        port: base.port,
        method,
        path,
        agent,
        headers: {
          ...(token ? { Authorization: `Bearer ${token}` } : {}),
          ...(data ? { 'Content-Type': 'application/json' } : {}),
        },
      },
      (res) => {
        let text = ''
        res.setEncoding('utf8')
        res.on('data', (chunk) => (text += chunk))
        res.on('end', () => resolve({ status: res.statusCode, text }))
      },
    )
    req.on('error', (error) => resolve({ status: error.code ?? 'error', text: '' }))
    if (data) req.write(data)
    req.end()
  })
}

async function login(username) {
  const answer = await request('POST', '/auth/login', '', {
    username,
    password,
    facilityId: 'velkor-demo',
  })
  return JSON.parse(answer.text).token
}

// Opens an event stream on a raw socket; resolves with the socket and the status line's code
// once the head (and the first chunk) arrived.
function openStream(token, { read = true } = {}) {
  return new Promise((resolve) => {
    const socket = net.connect(Number(base.port), base.hostname)
    let text = ''
    const started = performance.now()
    socket.on('error', () => resolve({ socket, status: 'error', ms: 0 }))
    socket.on('data', function onData(chunk) {
      text += chunk.toString('latin1')
      const status = Number(text.slice(9, 12))
      if (status !== 200 || text.includes(': connected')) {
        socket.off('data', onData)
        if (!read) socket.pause()
        resolve({ socket, status, ms: performance.now() - started })
      }
    })
    socket.write(
      `GET /realtime/echo?token=${token} HTTP/1.1\r\nHost: ${base.host}\r\nAccept: text/event-stream\r\n\r\n`,
    )
  })
}

async function writers() {
  const token = await login('reception@velkor.demo')
  const agent = new http.Agent({ keepAlive: true, maxSockets: 64 })
  const counts = {}
  let n = 0
  const started = performance.now()
  await Promise.all(
    Array.from({ length: 64 }, async (_, writer) => {
      for (let i = 0; i < 10; i += 1) {
        const answer = await request(
          'POST',
          '/registration/patients',
          token,
          {
            first_name: `Writer${writer}x${i}`,
            last_name: 'Load',
            gender: 'Other',
            phone: `97${String(writer * 100 + i).padStart(8, '0')}`,
          },
          agent,
        )
        counts[answer.status] = (counts[answer.status] ?? 0) + 1
        n += 1
      }
    }),
  )
  const seconds = (performance.now() - started) / 1000
  const ok = Object.entries(counts)
    .filter(([status]) => status >= 200 && status < 300)
    .reduce((sum, [, count]) => sum + count, 0)
  console.log(
    `64 parallel writers: ${n} registrations in ${seconds.toFixed(1)} s, ${ok} 2xx, by status ${JSON.stringify(counts)}`,
  )
  agent.destroy()
}

async function subscribers() {
  const admin = await login('admin@velkor.demo')
  const tokens = []
  for (const username of ['admin@velkor.demo', 'reception@velkor.demo']) {
    tokens.push(await login(username), await login(username))
  }
  console.log(`resident memory before: ${rssMb()} MB`)
  const streams = []
  for (const token of tokens) {
    for (let i = 0; i < 4; i += 1) streams.push(await openStream(token, { read: false }))
  }
  const open = streams.filter((s) => s.status === 200).length
  const message = 'x'.repeat(512 * 1024)
  let peak = 0
  for (let i = 0; i < 64; i += 1) {
    await request('POST', '/realtime/echo', admin, { message })
    peak = Math.max(peak, Number(rssMb()))
  }
  const afterPublish = rssMb()
  await sleep(10_000)
  console.log(
    `16 stuck subscribers (${open} opened), 64 messages of 512 kB: resident memory peak ${peak} MB, ` +
      `after publishing ${afterPublish} MB, 10 s later ${rssMb()} MB`,
  )
  for (const stream of streams) stream.socket.destroy()
}

async function resets() {
  const tokens = []
  for (const username of accounts.slice(0, 8)) {
    tokens.push(await login(username), await login(username))
  }
  const streams = []
  for (const token of tokens) {
    for (let i = 0; i < 4; i += 1) streams.push(await openStream(token))
  }
  const open = streams.filter((s) => s.status === 200).length
  for (const stream of streams) stream.socket.resetAndDestroy()
  const started = performance.now()
  const fresh = await login(accounts[8])
  let refusals = 0
  let opened
  for (;;) {
    opened = await openStream(fresh)
    if (opened.status === 200) break
    refusals += 1
    opened.socket.destroy()
    if (performance.now() - started > 30_000) break
    await sleep(50)
  }
  const firstMs = performance.now() - started
  opened.socket.destroy()
  // The session whose streams were reset opens its four again (a refused one is tried again).
  const again = []
  let sessionRefusals = 0
  while (again.length < 4 && performance.now() - started < 30_000) {
    const stream = await openStream(tokens[0])
    if (stream.status === 200) {
      again.push(stream)
    } else {
      sessionRefusals += 1
      stream.socket.destroy()
      await sleep(50)
    }
  }
  const sessionMs = performance.now() - started
  for (const s of again) s.socket.destroy()
  console.log(
    `64 streams reset (${open} had opened): a new stream opened after ${firstMs.toFixed(0)} ms ` +
      `(${refusals} refusals, its own open ${opened.ms.toFixed(1)} ms); the reset session's 4 ` +
      `streams again after ${sessionMs.toFixed(0)} ms (${sessionRefusals} refusals)`,
  )
}

await { writers, subscribers, resets }[mode]()
