// Start to first screen of the host, against the floor program (the same engine, scheme, flags,
// profile settings and window showing an almost empty page). Runs are interleaved (floor, setup
// screen, sign-in screen, floor, ...) because the machine is shared: read medians, and expect noise.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" node desktop/bench/first-paint.mjs \
//     --host build/desktop/velkor-one --floor build/desktop/velkor_first_paint_floor \
//     [--server build/server/velkor-devserver] [--dist web/dist] [--runs 5]
//
// Per run, read over the DevTools protocol:
// - start to first screen: process spawn to the `velkor:first-screen` performance mark, which the
//   client sets in the first animation frame after its first screen is in the page (the floor's
//   page sets it the same way). A client without the mark is timed by polling for content in #app
//   and marking the next frame (up to one poll, 20 ms, late).
// - where that time went: navigation start (the host's share ends there), the document's response,
//   interactive and DOMContentLoaded times, and any mark the client set before the first screen;
// - start to first contentful paint, the engine's own paint timing (the floor's page paints its
//   heading the same way), beside the client's mark: the mark is set in a frame the client asked
//   for, the paint timing says when pixels with content reached the screen;
// - the files the page has loaded by then, weighed Brotli-compressed from --dist;
// - PSS of the whole process tree (host and engine processes) after it has been idle for a while;
//   on the sign-in screen, also after signing in to the development server (--server) and after
//   opening each module in turn (as the administrator, who may open them all).
import { spawn } from 'node:child_process'
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, readdirSync } from 'node:fs'
import { createServer } from 'node:net'
import { loadavg, tmpdir } from 'node:os'
import { join } from 'node:path'
import { parseArgs } from 'node:util'
import { brotliCompressSync, constants } from 'node:zlib'
import WebSocket from 'ws'

const { values: args } = parseArgs({
  options: {
    host: { type: 'string', default: 'build/desktop/velkor-one' },
    floor: { type: 'string', default: 'build/desktop/velkor_first_paint_floor' },
    server: { type: 'string' },
    dist: { type: 'string', default: 'web/dist' },
    runs: { type: 'string', default: '5' },
    idle: { type: 'string', default: '4000' },
    // Every run's figures as JSON, for a closer look than the medians.
    raw: { type: 'string' },
  },
})
const runs = Number(args.runs)
const idleMs = Number(args.idle)
const MARK = 'velkor:first-screen'
const APP_ID = 'com.velkor.one'
const DEMO = {
  username: 'admin@velkor.demo',
  password: process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026',
  facilityId: 'velkor-demo',
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

const freePort = () =>
  new Promise((resolve) => {
    const server = createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address()
      server.close(() => resolve(port))
    })
  })

/**
 * One DevTools connection to a page; evaluate() returns the expression's value, and `requested`
 * maps each file's path to when the page asked for it (epoch ms; once the Network domain is on).
 */
async function connect(url) {
  const socket = new WebSocket(url)
  await new Promise((resolve, reject) => socket.once('open', resolve).once('error', reject))
  let next = 0
  const waiting = new Map()
  const requested = new Map()
  socket.on('message', (data) => {
    const message = JSON.parse(String(data))
    if (message.method === 'Network.requestWillBeSent') {
      const path = new URL(message.params.request.url).pathname
      if (!requested.has(path)) requested.set(path, message.params.wallTime * 1000)
    }
    waiting.get(message.id)?.(message)
    waiting.delete(message.id)
  })
  return {
    requested,
    async send(method, params) {
      const id = ++next
      const answer = new Promise((resolve) => waiting.set(id, resolve))
      socket.send(JSON.stringify({ id, method, params }))
      return (await answer).result
    },
    async evaluate(expression) {
      const result = await this.send('Runtime.evaluate', {
        expression,
        returnByValue: true,
        awaitPromise: true,
      })
      return result?.result?.value
    },
    close: () => socket.close(),
  }
}

// Epoch time of the first-screen mark, plus the files requested before it; null until set.
const READ_MARK = `(() => {
  const mark = performance.getEntriesByName('${MARK}')[0]
  if (!mark) {
    // A client without the mark (an older build) is timed by the bench itself, but only when the
    // mark has not come five seconds after the page drew anything: otherwise the bench's own
    // mark, set as soon as the root element has a child, would beat the client's and time a
    // frame that may not show the screen yet.
    const app = document.getElementById('app')
    if (app && app.children.length > 0 && !window.__benchMarking) {
      window.__benchDrawn ??= performance.now()
      if (performance.now() - window.__benchDrawn > 5000) {
        window.__benchMarking = true
        requestAnimationFrame(() => performance.mark('${MARK}'))
      }
    }
    return null
  }
  // Resource timing skips custom schemes: the files are those the page names (the bundler's
  // loader adds a link for every file a lazily loaded screen needs).
  const resources = [...document.querySelectorAll('script[src], link[rel=stylesheet], link[rel=modulepreload]')]
    .map((e) => new URL(e.src || e.href).pathname)
  // Where the page's time went, in epoch ms: the document's own timing and the client's marks.
  const nav = performance.getEntriesByType('navigation')[0]
  const at = (t) => performance.timeOrigin + t
  const phases = {
    navigation: at(0),
    response: nav && at(nav.responseEnd),
    interactive: nav && at(nav.domInteractive),
    loaded: nav && at(nav.domContentLoadedEventEnd),
  }
  for (const m of performance.getEntriesByType('mark')) phases[m.name] ??= at(m.startTime)
  return { at: performance.timeOrigin + mark.startTime, polled: !!window.__benchMarking, resources, phases }
})()`

// Epoch time of the page's first contentful paint, null before it.
const READ_PAINT = `(() => {
  const paint = performance.getEntriesByName('first-contentful-paint')[0]
  return paint ? performance.timeOrigin + paint.startTime : null
})()`

// The engine's processes by their role. This engine runs the GPU thread and the network service
// inside the host's process; its zygotes start the renderers by forking, so a renderer carries
// its zygote's command line and is known by its parent.
function typeOf(pid) {
  try {
    const args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')
    return args.find((a) => a.startsWith('--type='))?.slice('--type='.length)
  } catch {
    return undefined
  }
}
function isEngineProcess(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8')
      .split('\0')[0]
      .endsWith('QtWebEngineProcess')
  } catch {
    return false
  }
}
function roleOf(pid, rootPid, parents) {
  if (pid === rootPid) return 'host'
  const type = typeOf(pid)
  if (type === 'zygote') return typeOf(parents.get(pid)) === 'zygote' ? 'renderer' : 'zygote'
  if (type === 'gpu-process') return 'gpu'
  if (type === 'renderer' || type === 'utility') return type
  return 'other'
}
const ROLES = ['host', 'gpu', 'renderer', 'utility', 'zygote', 'other']

/**
 * Proportional set size of a process and all its descendants, in MiB: the whole tree (`total`),
 * each role's share (renderers summed), and the renderers' and host's anonymous share.
 */
function treePss(rootPid) {
  const parents = new Map()
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8')
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]))
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Set([rootPid])
  for (let grew = true; grew;) {
    grew = false
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) {
        tree.add(pid)
        grew = true
      }
    }
  }
  // Another program of this engine (a test or benchmark of someone else on the machine) shares
  // the engine library's pages and lowers every process's PSS by a third or more: such a sample
  // is marked, and left out of the medians.
  let foreign = 0
  for (const pid of parents.keys()) {
    if (!tree.has(pid) && isEngineProcess(pid)) foreign++
  }
  const pss = { total: 0, processes: 0, foreign }
  const add = (key, kB) => (pss[key] = (pss[key] ?? 0) + kB / 1024)
  for (const pid of tree) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8')
      const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0)
      const role = roleOf(pid, rootPid, parents)
      add('total', field('Pss'))
      add(role, field('Pss'))
      add(`${role}.anon`, field('Pss_Anon'))
      add(`${role}.file`, field('Pss_File'))
      pss.processes++
    } catch {
      // gone meanwhile (or a kernel thread without mappings)
    }
  }
  return pss
}

/**
 * PSS of the tree once no other engine's process is running (waiting up to 30 s for that), with
 * the page's JavaScript heap in use (`js heap`) and its DOM nodes.
 */
async function idlePss(rootPid, page) {
  let pss = treePss(rootPid)
  for (const deadline = Date.now() + 30_000; pss.foreign && Date.now() < deadline;) {
    await sleep(500)
    pss = treePss(rootPid)
  }
  const heap = await page?.send('Runtime.getHeapUsage')
  if (heap) pss['js heap'] = heap.usedSize / 1048576
  pss.nodes = await page?.evaluate('document.getElementsByTagName("*").length')
  return pss
}

async function startServer(executable, work) {
  const child = spawn(executable, ['--port', '0', '--data', join(work, 'server'), '--demo'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  })
  let output = ''
  const url = await new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      output += chunk
      const found = /http:\/\/[\d.]+:\d+/.exec(output)
      if (found) resolve(found[0])
    })
    child.once('exit', () => reject(new Error(`development server ended: ${output}`)))
  })
  return { url, stop: () => child.kill('SIGTERM') }
}

const SIGN_IN = (credentials) => `(async () => {
  const fill = (id, value) => {
    const input = document.getElementById(id)
    input.value = value
    input.dispatchEvent(new Event('input', { bubbles: true }))
  }
  fill('login-email', ${JSON.stringify(credentials.username)})
  fill('login-password', ${JSON.stringify(credentials.password)})
  fill('login-facility', ${JSON.stringify(credentials.facilityId)})
  document.querySelector('form').requestSubmit()
  for (let i = 0; i < 500 && location.pathname === '/login'; i++) await new Promise((r) => setTimeout(r, 20))
  return location.pathname
})()`

// The modules' pages, opened in turn after signing in.
const MODULE_PAGES = ['/reception', '/opd', '/ipd', '/pharmacy', '/lab', '/billing', '/admin']

const OPEN = (path) => `(async () => {
  const router = document.getElementById('app').__vue_app__.config.globalProperties.$router
  await router.push(${JSON.stringify(path)}).catch(() => undefined)
  return router.currentRoute.value.path
})()`

/** One start of `executable`; `serverUrl` stored as the server address when given. */
async function once(kind, executable, serverUrl) {
  const port = await freePort()
  const dataHome = mkdtempSync(join(tmpdir(), 'velkor-paint-'))
  if (serverUrl) {
    mkdirSync(join(dataHome, APP_ID), { recursive: true })
    writeFileSync(join(dataHome, APP_ID, 'velkor-config.json'), JSON.stringify({ serverUrl }))
  }
  const started = Date.now()
  const child = spawn(executable, [], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, QTWEBENGINE_REMOTE_DEBUGGING: String(port) },
    stdio: 'ignore',
  })
  let failed = null
  child.once('error', (error) => (failed = error))
  const result = { kind }
  let page
  try {
    for (const deadline = Date.now() + 60_000; !result.firstScreen;) {
      if (failed) throw failed
      if (Date.now() > deadline) throw new Error(`${executable}: no first screen within 60 s`)
      try {
        if (!page) {
          const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json()
          const target = targets.find((t) => t.type === 'page' && t.url.startsWith('velkor://'))
          if (target) {
            page = await connect(target.webSocketDebuggerUrl)
            await page.send('Network.enable')
          }
        }
        const mark = page && (await page.evaluate(READ_MARK))
        if (mark) {
          result.firstScreen = mark.at - started
          result.polled = mark.polled
          // The page goes on fetching right after its mark (the modules' descriptors): what
          // it asked for after the mark is not part of the first screen. Files asked for before
          // the bench connected have no request time and were asked for before the mark.
          await sleep(300)
          result.resources = mark.resources.filter((path) => !(page.requested.get(path) > mark.at))
          result.phases = Object.fromEntries(
            Object.entries(mark.phases).map(([name, at]) => [name, at && at - started]),
          )
          result.contentfulPaint = (await page.evaluate(READ_PAINT)) ?? undefined
          if (result.contentfulPaint) result.contentfulPaint -= started
        }
      } catch {
        // not listening yet
      }
      if (!result.firstScreen) await sleep(20)
    }
    await sleep(idleMs)
    result.pss = await idlePss(child.pid, page)
    if (kind === 'sign-in' && args.server) {
      const path = await page.evaluate(SIGN_IN(DEMO))
      if (path !== '/login') {
        await sleep(idleMs)
        result.pssSignedIn = await idlePss(child.pid, page)
        result.pssModules = {}
        for (const path of MODULE_PAGES) {
          const reached = await page.evaluate(OPEN(path))
          await sleep(idleMs)
          if (reached.startsWith(path)) result.pssModules[path] = await idlePss(child.pid, page)
        }
      }
    }
  } finally {
    page?.close()
    if (child.pid && child.exitCode === null) {
      child.kill('SIGTERM')
      await new Promise((r) => child.once('exit', r))
    }
    rmSync(dataHome, { recursive: true, force: true })
  }
  return result
}

function median(values) {
  const sorted = values.filter((v) => v !== undefined).sort((a, b) => a - b)
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : undefined
}

function brotliWeight(paths) {
  let bytes = 0
  for (const path of new Set(paths)) {
    const file = join(args.dist, path === '/' || path === '' ? 'index.html' : path)
    try {
      bytes += brotliCompressSync(readFileSync(file), {
        params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY },
      }).length
    } catch {
      // not a file of the build (a route address is the page)
      bytes += brotliCompressSync(readFileSync(join(args.dist, 'index.html'))).length
    }
  }
  return bytes / 1024
}

const work = mkdtempSync(join(tmpdir(), 'velkor-paint-work-'))
const server = args.server ? await startServer(args.server, work) : null
const results = []
const loadBefore = loadavg()[0].toFixed(1)
try {
  for (let i = 0; i < runs; i++) {
    results.push(await once('floor', args.floor))
    results.push(await once('setup', args.host))
    // The sign-in screen needs only a stored address; signing in needs the server behind it.
    results.push(await once('sign-in', args.host, server?.url ?? 'http://127.0.0.1:9'))
  }
} finally {
  server?.stop()
  rmSync(work, { recursive: true, force: true })
}

if (args.raw) writeFileSync(args.raw, JSON.stringify(results, null, 1))
const of = (kind) => results.filter((r) => r.kind === kind)
const floorTime = median(of('floor').map((r) => r.firstScreen))
const fmt = (value, unit, digits = 0) =>
  value === undefined ? 'n/a' : `${value.toFixed(digits)} ${unit}`
const ratio = (value, floor) => (value && floor ? `${(value / floor).toFixed(2)}× floor` : '')

console.log(`start to first screen, median of ${runs} interleaved runs (shared machine: noisy)`)
for (const kind of ['floor', 'setup', 'sign-in']) {
  const rows = of(kind)
  if (!rows.length) continue
  const times = rows.map((r) => r.firstScreen)
  const t = median(times)
  const polled = rows.some((r) => r.polled) ? '  (no client mark: polled)' : ''
  console.log(
    `  ${kind.padEnd(8)} ${fmt(t, 'ms').padStart(8)}  [${Math.min(...times).toFixed(0)}–${Math.max(...times).toFixed(0)}]  ${kind === 'floor' ? '' : ratio(t, floorTime)}${polled}`,
  )
}
// The same starts judged by the engine's paint timing: spawn to first contentful paint.
const floorPaint = median(of('floor').map((r) => r.contentfulPaint))
console.log(`start to first contentful paint, median of ${runs} (same runs)`)
for (const kind of ['floor', 'setup', 'sign-in']) {
  const times = of(kind)
    .map((r) => r.contentfulPaint)
    .filter((t) => t !== undefined)
  if (!times.length) continue
  const t = median(times)
  console.log(
    `  ${kind.padEnd(8)} ${fmt(t, 'ms').padStart(8)}  [${Math.min(...times).toFixed(0)}–${Math.max(...times).toFixed(0)}]  ${kind === 'floor' ? '' : ratio(t, floorPaint)}`,
  )
}
// The same time split at the page's milestones (ms after spawn, medians): the host's share ends
// at navigation; the rest is the page's.
const phaseNames = [...new Set(results.flatMap((r) => Object.keys(r.phases ?? {})))]
console.log(`  phases, ms after spawn: ${phaseNames.join(', ')}`)
for (const kind of ['floor', 'setup', 'sign-in']) {
  const rows = of(kind)
  if (!rows.length) continue
  const cells = phaseNames.map((name) => fmt(median(rows.map((r) => r.phases?.[name])), '').trim())
  console.log(`  ${kind.padEnd(8)} ${cells.join(', ')}`)
}
// Idle PSS per process role, each column the median of its own runs; the ratio compares totals.
const COLUMNS = [...ROLES, 'host.anon', 'renderer.anon', 'renderer.file', 'js heap', 'total']
let shared = 0
const medianPss = (all) => {
  const clean = all.filter((s) => s && !s.foreign)
  shared += all.filter((s) => s?.foreign).length
  const samples = clean.length ? clean : all
  const row = {}
  for (const column of COLUMNS) row[column] = median(samples.map((s) => s?.[column]))
  row.processes = median(samples.map((s) => s?.processes))
  row.nodes = median(samples.map((s) => s?.nodes))
  return row
}
const rows = [
  ['floor', medianPss(of('floor').map((r) => r.pss))],
  ['setup', medianPss(of('setup').map((r) => r.pss))],
  ['sign-in', medianPss(of('sign-in').map((r) => r.pss))],
  ['signed in', medianPss(of('sign-in').map((r) => r.pssSignedIn))],
  ...MODULE_PAGES.map((path) => [
    `+ ${path}`,
    medianPss(of('sign-in').map((r) => r.pssModules?.[path])),
  ]),
].filter(([, row]) => row.total !== undefined)
const floorPss = rows[0]?.[1].total
const shown = COLUMNS.filter((column) => rows.some(([, row]) => row[column]))
const cell = (value) => (value === undefined ? 'n/a' : value.toFixed(1)).padStart(10)
const heading = (column) => column.replace('renderer.', 'rend ').replace('.', ' ').padStart(10)
console.log(
  `idle PSS by process, MiB, median (host includes GPU and network; renderers summed; .anon/.file: anonymous/file share; load ${loadBefore} → ${loadavg()[0].toFixed(1)})`,
)
console.log(`  ${''.padEnd(13)}${shown.map(heading).join('')}  procs  nodes`)
if (shared)
  console.log(`  (${shared} samples taken beside another engine's processes were left out)`)
for (const [label, row] of rows) {
  console.log(
    `  ${label.padEnd(13)}${shown.map((c) => cell(row[c])).join('')}  ${String(row.processes).padStart(5)}  ${String(row.nodes ?? '').padStart(5)}  ${label === 'floor' ? '' : ratio(row.total, floorPss)}`,
  )
}
for (const kind of ['setup', 'sign-in']) {
  const first = of(kind)[0]
  if (!first?.resources) continue
  const files = ['/index.html', ...first.resources]
  console.log(
    `first screen (${kind}) loaded ${new Set(files).size} files, ${brotliWeight(files).toFixed(1)} kB Brotli (page, scripts, style sheets; target 50 kB)`,
  )
}
