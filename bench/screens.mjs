// Measurement (not a test): the list screens at a hospital's size, in Debian's chromium against the
// development server seeded with `--seed-scale`. Each screen is timed against its plain floor (a
// page that fetches the very URL the screen asked for and draws one plain table row per item of
// the answer), interleaved, medians of the rounds, printed as ratios with the load average. Also:
// the DOM nodes of each, the scroll frame rate of the screen's longest scrolling list, a token
// called by another user until it shows on the board against the call's own round trip, and the
// first open of each module's main screen (time and bytes fetched) against a plain screen switch.
//
// Drawn means: from the click that opens the screen to the frame after the page's last change
// (the menu that opened it apart), once the screen's list has been answered and the page has not
// changed for half a second.
// Usage: node bench/screens.mjs [rounds=5]   (BENCH_CLIENT=folder: another build of the client)
import { mkdtempSync, readFileSync, rmSync } from 'node:fs'
import { loadavg, tmpdir } from 'node:os'
import { join } from 'node:path'
import { brotliCompressSync, constants } from 'node:zlib'
import { chromium } from '@playwright/test'
import { repo, startDevServer } from '../web/tests/e2e/bench-server.mjs'

const rounds = Number(process.argv[2] ?? 5)
const password = process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026'
const floorPage = readFileSync(new URL('./floor.html', import.meta.url), 'utf8')

// Steps that open a screen; the last click of the last step starts the clock.
const menu = (button, item) => async (page) => {
  await page.getByRole('button', { name: button, exact: true }).click()
  await page.getByRole('menuitem', { name: item, exact: true }).click()
}
const department = (name) => async (page) => {
  await page.getByRole('combobox', { name: 'Department' }).click()
  await page.getByRole('option', { name, exact: true }).click()
}
// The administration frame's side menu comes before its dashboard's tiles of the same names.
const adminLink = (name) => (page) =>
  page.getByRole('button', { name, exact: true }).first().click()

// prettier-ignore
const screens = [
  // name                     role         starts on           steps                                         the list it asks for (and its items' key)
  ['OPD board (ENT)',         'nurse',     '/opd',             [menu('RuzodoRuzo', 'OPD Queue'), department('ENT')], /\/opd\/queue\/dept-ent$/],
  ['desk patient list (ENT)', 'nurse',     '/opd',             [menu('RuzodoRuzo', 'DirIrar (Consultation)'), department('ENT')], /\/opd\/queue\/dept-ent$/],
  ['bed map',                 'nurse',     '/reception',       [menu('ZuruVAV', 'Bed Map')],                 /\/zuruvav\/bed-map$/, 'beds'],
  ['admitted patients',       'nurse',     '/reception',       [menu('ZuruVAV', 'Bed Map')],                 /\/zuruvav\/admissions\?status=ACTIVE$/],
  ['admission register',      'nurse',     '/ipd',             [menu('ZuruVAV', 'Admission Register')],      /\/zuruvav\/reports\/admission-discharge-register/],
  ['invoice list',            'reception', '/billing',         [menu('Billing', 'OPD Billing')],             /\/billing\/invoices\?/],
  ['IPD accounts',            'reception', '/billing',         [menu('Billing', 'IPD Billing')],             /\/zuruvav\/billing(\?[^/]*)?$/],
  ['daily collection',        'admin',     '/ipd',             [menu('ZuruVAV', 'Daily Collection Report')], /\/daily-collection/],
  ['lab collection',          'lab',       '/lab',             [menu('ZodOza', 'Collection Report')],        /\/zodoza\/reports\/collection/],
  ['pending accession',       'lab',       '/lab',             [menu('ZodOza', 'Sample Accession')],         /\/zodoza\/orders\/pending-accession$/],
  ['worklist',                'lab',       '/lab',             [menu('ZodOza', 'Worklist')],                 /\/zodoza\/results\/worklist$/],
  ['inventory',               'pharmacy',  '/pharmacy',        [menu('ZirIrave', 'Inventory')],              /\/zirirave\/inventory$/],
  ['expiry alerts',           'pharmacy',  '/pharmacy',        [menu('ZirIrave', 'Expiry Alerts')],          /\/zirirave\/alerts\/expiry/],
  ['schedule register',       'pharmacy',  '/pharmacy',        [menu('ZirIrave', 'Schedule Register')],      /\/zirirave\/schedule-register/],
  ['purchase orders',         'pharmacy',  '/pharmacy',        [menu('ZirIrave', 'Purchase Orders')],        /\/zirirave\/purchase$/],
  ['audit log',               'admin',     '/admin/dashboard', [adminLink('Audit Log')],                     /\/api\/v1\/audit-log/],
  ['staff',                   'admin',     '/admin/dashboard', [adminLink('Staff & Users')],                 /\/api\/v1\/staff-users/],
  ['lab test catalogue',      'admin',     '/admin/dashboard', [adminLink('Lab Test Catalog')],              /\/zodoza\/catalog$/],
  ['drug catalogue',          'admin',     '/admin/dashboard', [adminLink('Drug Catalog')],                  /\/api\/v1\/drug-catalog/],
].map(([name, role, from, steps, list, within]) => ({ name, role, from, steps, list, within }))

// Each module's main screen, opened for the first time in a fresh browser profile.
// prettier-ignore
const modules = [
  // module        starts on     steps
  ['reception',    '/billing',   [menu('Reception', 'Dashboard')]],
  ['OPD',          '/reception', [menu('RuzodoRuzo', 'OPD Dashboard')]],
  ['OPD queue',    '/opd',       [menu('RuzodoRuzo', 'OPD Queue')]],
  ['in-patient',   '/reception', [menu('ZuruVAV', 'IPD Dashboard')]],
  ['laboratory',   '/reception', [menu('ZodOza', 'Lab Dashboard')]],
  ['pharmacy',     '/reception', [menu('ZirIrave', 'Pharmacy Dashboard')]],
  ['billing',      '/reception', [menu('Billing', 'Billing Dashboard')]],
  ['admin',        '/reception', [(page) => page.keyboard.press('Control+Shift+A')]],
].map(([name, from, steps]) => ({ name, from, steps }))

// In every page: the time of the last click or key press, of the last change to the page and of
// the frame drawn after it. The menus and drop-downs that open a screen are not the screen: their
// closing (a fade of some 300 ms) is left out, or every screen would take at least that long.
function instrument() {
  const marks = { input: 0, change: 0, painted: 0 }
  window.__bench = marks
  const CONTROLS =
    '.vl-menubar, [role="menu"], [role="listbox"], .p-menu, .p-select-overlay, .p-tooltip'
  const inControl = (node) => {
    if (node.nodeType === Node.COMMENT_NODE) return true // a v-if's place holder
    const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement
    return !!element?.closest(CONTROLS)
  }
  const counts = (mutation) =>
    !inControl(mutation.target) &&
    (mutation.type !== 'childList' ||
      [...mutation.addedNodes, ...mutation.removedNodes].some((node) => !inControl(node)))
  const changed = (mutations) => {
    if (!mutations.some(counts)) return
    marks.change = performance.now()
    requestAnimationFrame(() => setTimeout(() => (marks.painted = performance.now())))
  }
  new MutationObserver(changed).observe(document, {
    childList: true,
    subtree: true,
    attributes: true,
    characterData: true,
  })
  for (const type of ['click', 'keydown']) {
    addEventListener(type, () => (marks.input = performance.now()), true)
  }
}

// Waits in the page until it has not changed for `quietMs`; gives the time from the last input
// to the frame after the last change, and the page's element count.
function settled(page, quietMs = 500) {
  return page.evaluate(
    (quiet) =>
      new Promise((resolve) => {
        const check = () => {
          const m = window.__bench
          const last = Math.max(m.change, m.painted)
          if (performance.now() - last < quiet || m.painted < m.change) {
            setTimeout(check, 50)
            return
          }
          resolve({
            ms: m.painted - m.input,
            nodes: document.getElementsByTagName('*').length,
          })
        }
        check()
      }),
    quietMs,
  )
}

// Frames per second while the page's longest scrolling box scrolls down, 60 frames of 40 px.
function scrollRate(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const boxes = [...document.querySelectorAll('*')].filter((el) => {
          const style = getComputedStyle(el)
          return /(auto|scroll)/.test(style.overflowY) && el.scrollHeight > el.clientHeight + 40
        })
        const box = boxes.sort(
          (a, b) => b.scrollHeight - b.clientHeight - (a.scrollHeight - a.clientHeight),
        )[0]
        if (!box) return resolve(null)
        let frames = 0
        const start = performance.now()
        const step = () => {
          box.scrollTop += 40
          if (++frames < 60) requestAnimationFrame(step)
          else resolve((frames * 1000) / (performance.now() - start))
        }
        requestAnimationFrame(step)
      }),
  )
}

const median = (values) => {
  const sorted = values.filter((v) => v !== null && v !== undefined).sort((a, b) => a - b)
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : null
}
const load = () =>
  loadavg()
    .map((v) => v.toFixed(2))
    .join(' ')

async function signIn(url, role) {
  const answer = await fetch(`${url}/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({
      username: `${role}@velkor.demo`,
      password,
      facilityId: 'velkor-demo',
    }),
  })
  if (!answer.ok) throw new Error(`sign-in of ${role}: ${answer.status}`)
  const body = await answer.json()
  const stored = { velkor_token: body.token, velkor_refresh: body.refreshToken }
  stored.velkor_user = JSON.stringify(body.user)
  return {
    token: body.token,
    storage: {
      cookies: [],
      origins: [
        {
          origin: url,
          localStorage: Object.entries(stored).map(([name, value]) => ({ name, value })),
        },
      ],
    },
  }
}

// A browser profile signed in as `role`, with the plain floor page at /bench-floor.
async function profile(browser, url, session) {
  const context = await browser.newContext({
    viewport: { width: 1366, height: 768 },
    storageState: session.storage,
  })
  await context.addInitScript(instrument)
  await context.route(`${url}/bench-floor*`, (route) =>
    route.fulfill({ contentType: 'text/html', body: floorPage }),
  )
  return context
}

async function openPage(context, url, path) {
  const page = await context.newPage()
  page.setDefaultTimeout(20_000)
  await page.goto(url + path)
  await settled(page)
  return page
}

// The screen: opened from its starting page; gives its time, nodes, scroll rate and list URL.
async function measureScreen(context, url, screen) {
  const page = await openPage(context, url, screen.from)
  try {
    for (const step of screen.steps.slice(0, -1)) {
      await step(page)
      await settled(page)
    }
    const answer = page.waitForResponse((r) => screen.list.test(r.url()), { timeout: 60_000 })
    answer.catch(() => undefined) // met below, unless the step failed first
    await screen.steps.at(-1)(page)
    const listUrl = (await answer).url()
    const drawn = await settled(page)
    return { ...drawn, fps: await scrollRate(page), listUrl }
  } finally {
    await page.close()
  }
}

async function measureFloor(context, url, listUrl, within) {
  const query = new URLSearchParams({ src: listUrl, ...(within ? { within } : {}) })
  const page = await openPage(context, url, `/bench-floor?${query}`)
  try {
    await page.click('#open')
    await page.waitForFunction(() => window.__items !== undefined, null, { timeout: 60_000 })
    const drawn = await settled(page)
    const items = await page.evaluate(() => window.__items)
    return { ...drawn, items, fps: await scrollRate(page) }
  } finally {
    await page.close()
  }
}

// First open of a module's main screen in a fresh profile: time, and the bytes of script, style
// and font the open fetched.
async function measureFirstOpen(browser, url, session, module) {
  const context = await profile(browser, url, session)
  try {
    const page = await openPage(context, url, module.from)
    let bytes = 0
    let counting = false
    page.on('requestfinished', async (request) => {
      if (!counting || !['script', 'stylesheet', 'font'].includes(request.resourceType())) return
      bytes += (await request.sizes()).responseBodySize
    })
    for (const step of module.steps.slice(0, -1)) await step(page)
    counting = true
    await module.steps.at(-1)(page)
    const drawn = await settled(page)
    counting = false
    return { ...drawn, bytes }
  } finally {
    await context.close()
  }
}

// The sign-in screen in a fresh profile: the files the page asked for before the client's
// first-screen mark, Brotli-compressed as the host stores them (the modules' descriptors, asked
// for right after the mark, are not the screen's).
async function measureSignIn(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1366, height: 768 } })
  const bodies = new Map()
  try {
    const page = await context.newPage()
    page.on('response', async (response) => {
      const body = await response.body().catch(() => null)
      if (body) bodies.set(new URL(response.url()).pathname, body)
    })
    await page.goto(`${url}/login`)
    await page.getByRole('button', { name: 'Sign In' }).waitFor()
    await page.waitForLoadState('networkidle')
    const paths = await page.evaluate(() => {
      const mark = performance.getEntriesByName('velkor:first-screen')[0]
      return [location.pathname].concat(
        performance
          .getEntriesByType('resource')
          .filter((entry) => !mark || entry.startTime <= mark.startTime)
          .map((entry) => new URL(entry.name).pathname),
      )
    })
    return paths.map((path) => ({
      path,
      bytes: brotliCompressSync(bodies.get(path) ?? Buffer.alloc(0), {
        params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY },
      }).length,
    }))
  } finally {
    await context.close()
  }
}

async function measureSwitch(context, url) {
  const page = await openPage(context, url, '/bench-floor')
  try {
    await page.click('#switch')
    return await settled(page)
  } finally {
    await page.close()
  }
}

// A token called from elsewhere until the board shows it called, and the call's own round trip.
async function measureCall(context, url, caller) {
  const page = await openPage(context, url, '/opd')
  try {
    await menu('RuzodoRuzo', 'OPD Queue')(page)
    await settled(page)
    await department('ENT')(page)
    await settled(page)
    const queue = await (
      await fetch(`${url}/opd/queue/dept-ent`, {
        headers: { Authorization: `Bearer ${caller}` },
      })
    ).json()
    const waiting = queue.queue.find((row) => row.visit_status === 'WAITING')
    const shown = page
      .getByRole('article', { name: `Token ${waiting.token_number}` })
      .filter({ hasText: 'CALLED' })
    const start = performance.now()
    const answer = await fetch(`${url}/opd/tokens/${waiting.token_id}/call`, {
      method: 'PATCH',
      headers: { Authorization: `Bearer ${caller}`, 'Content-Type': 'application/json' },
      body: '{}',
    })
    const roundTrip = performance.now() - start
    if (!answer.ok) throw new Error(`call: ${answer.status}`)
    await shown.waitFor({ timeout: 60_000 })
    return { shown: performance.now() - start, roundTrip }
  } finally {
    await page.close()
  }
}

const f = (ms) => (ms === null ? '-' : `${Math.round(ms)}`)
const ratio = (a, b) => (a === null || b === null || b <= 0 ? '-' : `${(a / b).toFixed(1)}x`)

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
const seedStart = performance.now()
const server = await startDevServer(dataDir, [
  '--seed-scale',
  '--static',
  process.env.BENCH_CLIENT ?? join(repo, 'build/web-local'),
])
process.on('exit', () => server.child.kill())
console.log(`seeded and listening in ${f(performance.now() - seedStart)} ms; load ${load()}`)
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run'],
})
try {
  const signInFiles = await measureSignIn(browser, server.url)
  const signInBytes = signInFiles.reduce((sum, file) => sum + file.bytes, 0)
  console.log(
    `sign-in screen in chromium: ${signInFiles.length} files, ${(signInBytes / 1024).toFixed(1)} kB` +
      ` Brotli (${signInFiles.map((file) => `${file.path} ${(file.bytes / 1024).toFixed(1)}`).join(', ')})`,
  )

  const roles = [...new Set([...screens.map((s) => s.role), 'admin', 'reception'])]
  const sessions = {}
  const contexts = {}
  for (const role of roles) {
    sessions[role] = await signIn(server.url, role)
    contexts[role] = await profile(browser, server.url, sessions[role])
  }

  const figures = screens.map(() => ({ project: [], floor: [], nodes: [], floorNodes: [] }))
  const extra = screens.map(() => ({ fps: [], floorFps: [], items: 0 }))
  for (let round = 0; round < rounds; round++) {
    for (const [i, screen] of screens.entries()) {
      const context = contexts[screen.role]
      try {
        const project = await measureScreen(context, server.url, screen)
        const floor = await measureFloor(context, server.url, project.listUrl, screen.within)
        figures[i].project.push(project.ms)
        figures[i].nodes.push(project.nodes)
        figures[i].floor.push(floor.ms)
        figures[i].floorNodes.push(floor.nodes)
        extra[i].fps.push(project.fps)
        extra[i].floorFps.push(floor.fps)
        extra[i].items = floor.items
      } catch (error) {
        console.log(`  ${screen.name}: not measured (${error.message.split('\n')[0]})`)
      }
    }
  }
  console.log(
    `\nscreens, medians of ${rounds} (ms from the click to the last frame); load ${load()}`,
  )
  console.log(
    `  ${'screen'.padEnd(26)} ${'items'.padStart(6)} ${'project'.padStart(8)} ${'floor'.padStart(6)}` +
      ` ${'ratio'.padStart(7)} ${'nodes'.padStart(7)} ${'floor'.padStart(6)} ${'fps'.padStart(5)}`,
  )
  for (const [i, screen] of screens.entries()) {
    const p = median(figures[i].project)
    const fl = median(figures[i].floor)
    const fps = median(extra[i].fps)
    console.log(
      `  ${screen.name.padEnd(26)} ${String(extra[i].items).padStart(6)} ${f(p).padStart(8)}` +
        ` ${f(fl).padStart(6)} ${ratio(p, fl).padStart(7)} ${f(median(figures[i].nodes)).padStart(7)}` +
        ` ${f(median(figures[i].floorNodes)).padStart(6)} ${(fps === null ? '-' : fps.toFixed(0)).padStart(5)}`,
    )
  }

  const calls = { shown: [], roundTrip: [] }
  for (let round = 0; round < rounds; round++) {
    const call = await measureCall(contexts.nurse, server.url, sessions.reception.token)
    calls.shown.push(call.shown)
    calls.roundTrip.push(call.roundTrip)
  }
  const shown = median(calls.shown)
  const trip = median(calls.roundTrip)
  console.log(
    `\ntoken called by another user: shown on the board ${f(shown)} ms, the call's round trip` +
      ` ${f(trip)} ms (${ratio(shown, trip)}); load ${load()}`,
  )

  const opens = modules.map(() => ({ ms: [], bytes: [] }))
  const switches = []
  for (let round = 0; round < rounds; round++) {
    for (const [i, module] of modules.entries()) {
      const open = await measureFirstOpen(browser, server.url, sessions.admin, module)
      opens[i].ms.push(open.ms)
      opens[i].bytes.push(open.bytes)
      switches.push((await measureSwitch(contexts.admin, server.url)).ms)
    }
  }
  const plainSwitch = median(switches)
  console.log(
    `\nfirst open of each module's main screen vs a plain screen switch (${f(plainSwitch)} ms);` +
      ` load ${load()}`,
  )
  for (const [i, module] of modules.entries()) {
    const ms = median(opens[i].ms)
    console.log(
      `  ${module.name.padEnd(14)} ${f(ms).padStart(6)} ms ${ratio(ms, plainSwitch).padStart(7)}` +
        `  ${(median(opens[i].bytes) / 1024).toFixed(1).padStart(6)} kB fetched (encoded)`,
    )
  }
} finally {
  await browser.close()
  server.child.kill()
  rmSync(dataDir, { recursive: true, force: true })
}
