import { type ChildProcess, execFileSync, spawn } from 'node:child_process'
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs'
import { join } from 'node:path'
import { createInterface } from 'node:readline'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { e2eConfig, Host, type Page, repoRoot, tempDir, waitUntil } from './support/host'

// The waiting-hall display in the host: a second window opened by the host command, fed by the
// display's stream, and its call-outs handed to the system's speech engine.

const EN = (n: number) => `Token number ${n}, please go to Room 3`
const HI = (n: number) => `टोकन नंबर ${n}, कृपया कमरा नंबर 3 में जाएँ`

function startServer(dataDir: string): Promise<{ child: ChildProcess; url: string }> {
  const child = spawn(
    join(repoRoot, 'build/server/velkor-devserver'),
    ['--host', '127.0.0.1', '--port', '0', '--data', dataDir, '--demo'],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  )
  return new Promise((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`development server exited (${code})`)))
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const match = /listening on (http:\/\/\S+)/.exec(line)
      if (match) resolve({ child, url: match[1].replace(/\/$/, '') })
    })
  })
}

async function json<T>(url: string, init: RequestInit & { token?: string } = {}): Promise<T> {
  const headers = { 'Content-Type': 'application/json', Authorization: `Bearer ${init.token}` }
  const res = await fetch(url, { ...init, headers })
  expect(res.ok, `${init.method ?? 'GET'} ${url}: ${res.status}`).toBe(true)
  return (await res.json()) as T
}

async function login(base: string, who: string): Promise<string> {
  const body = JSON.stringify({
    username: `${who}@velkor.demo`,
    password: process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026',
    facilityId: 'velkor-demo',
  })
  return (await json<{ token: string }>(`${base}/auth/login`, { method: 'POST', body })).token
}

interface SpokenLine {
  at: number
  locale: string
  text: string
}

function spoken(log: string): SpokenLine[] {
  if (!existsSync(log)) return []
  return readFileSync(log, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((l) => JSON.parse(l) as SpokenLine)
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!
}

describe('the hall display window', () => {
  let server: { child: ChildProcess; url: string }
  let host: Host
  let hall: Page
  let main: Page
  let reception: string
  let patient: string
  const speechLog = join(tempDir('velkor-hall-speech-'), 'speech.jsonl')
  // A private sound server with a silent sink: the speech dispatcher the host starts speaks into it.
  const sound = {
    XDG_RUNTIME_DIR: tempDir('velkor-hall-sound-'),
    HOME: tempDir('velkor-hall-home-'),
  }
  const pulse = (...args: string[]) =>
    execFileSync('pulseaudio', args, { env: { ...process.env, ...sound }, stdio: 'ignore' })

  // Starts a visit in ENT and answers its token id and number.
  async function newToken(): Promise<{ id: string; number: number }> {
    const started = await json<{ visitId: string; tokenNumber: number }>(
      `${server.url}/opd/visits`,
      {
        method: 'POST',
        token: reception,
        body: JSON.stringify({ patientId: patient, departmentId: 'dept-ent' }),
      },
    )
    const queue = await json<{ queue: { visit_id: string; token_id: string }[] }>(
      `${server.url}/opd/queue/dept-ent`,
      { token: reception },
    )
    return {
      id: queue.queue.find((r) => r.visit_id === started.visitId)!.token_id,
      number: started.tokenNumber,
    }
  }

  // Calls a token; answers when the call was sent and when the window showed it.
  async function callAndWatch(token: { id: string; number: number }, timeoutMs = 30_000) {
    await hall.evaluate(`window.__hallSeen = new Promise((resolve) => {
      const shows = () => document.querySelector('[data-testid="hall-now"]')?.textContent
        .includes(${JSON.stringify(String(token.number))})
      new MutationObserver((_, observer) => {
        if (shows()) { observer.disconnect(); resolve(Date.now()) }
      }).observe(document.body, { subtree: true, childList: true, characterData: true })
    }); true`)
    const sent = Date.now()
    await json(`${server.url}/opd/tokens/${token.id}/call`, { method: 'PATCH', token: reception })
    const shown = await waitUntil(
      `token ${token.number} on the display window`,
      () => hall.evaluate<number>('window.__hallSeen'),
      timeoutMs,
    )
    return { sent, shown }
  }

  beforeAll(async () => {
    server = await startServer(tempDir('velkor-hall-server-'))
    const admin = await login(server.url, 'admin')
    reception = await login(server.url, 'reception')
    const display = await json<{ data: { pairing_code: string } }>(
      `${server.url}/api/v1/queue-displays`,
      {
        method: 'POST',
        token: admin,
        body: JSON.stringify({
          name: 'ENT hall',
          departments: [{ department_id: 'dept-ent', room: '3' }],
        }),
      },
    )
    const paired = await json<{ data: { token: string } }>(`${server.url}/displays/pair`, {
      method: 'POST',
      body: JSON.stringify({ code: display.data.pairing_code }),
    })
    patient = (
      await json<{ data: { id: string } }>(`${server.url}/registration/patients`, {
        method: 'POST',
        token: reception,
        body: JSON.stringify({ first_name: 'Sunil', last_name: 'Gawde', gender: 'Male' }),
      })
    ).data.id

    pulse(
      '-n',
      '--daemonize=yes',
      '--exit-idle-time=-1',
      '--load=module-native-protocol-unix',
      '--load=module-null-sink sink_name=velkor_hall',
    )
    const dataHome = tempDir('velkor-hall-host-')
    mkdirSync(join(dataHome, 'com.velkor.one'), { recursive: true })
    writeFileSync(
      join(dataHome, 'com.velkor.one', 'velkor-config.json'),
      JSON.stringify({ serverUrl: server.url }),
    )
    host = await Host.start({
      executable: e2eConfig.clientTestHost,
      dataHome,
      env: { VELKOR_SPEECH_LOG: speechLog, ...sound },
    })
    main = await host.page()
    await main.evaluate(
      `localStorage.setItem('velkor-display-token', ${JSON.stringify(paired.data.token)}); true`,
    )
    const screens = await main.invoke('screens_list')
    expect(screens.ok).toBe(true)
    expect((screens.value as unknown[]).length).toBeGreaterThan(0)
    expect((await main.invoke('display_window_open', { screen: 0 })).ok).toBe(true)
    expect((await main.invoke('display_window_open', { screen: 7 })).error).toMatch(/no screen 7/)
    hall = await host.target('the display window', (t) => t.url === 'velkor://app/display')
    await waitUntil('the board', () =>
      hall.evaluate<boolean>(`document.body.innerText.includes('Room 3')`),
    )
  }, 120_000)
  afterAll(async () => {
    await host?.stop()
    server?.child.kill()
    pulse('--kill')
  })

  it('shows a called token within 2 s and hands its call-out to the speech engine in English, then Hindi', async () => {
    const token = await newToken()
    const { sent, shown } = await callAndWatch(token, 2000)
    expect(shown - sent).toBeLessThan(2000)
    const lines = await waitUntil('both call-outs', () => {
      const said = spoken(speechLog).filter(
        (l) => l.text === EN(token.number) || l.text === HI(token.number),
      )
      return said.length >= 2 ? said : undefined
    })
    expect(lines.map((l) => [l.locale, l.text])).toEqual([
      ['en-IN', EN(token.number)],
      ['hi-IN', HI(token.number)],
    ])
    // A recall (missed, then called again) is announced again.
    await json(`${server.url}/opd/tokens/${token.id}/missed`, { method: 'PATCH', token: reception })
    await json(`${server.url}/opd/tokens/${token.id}/call`, { method: 'PATCH', token: reception })
    await waitUntil('the recall', () =>
      spoken(speechLog).filter((l) => l.text === EN(token.number)).length === 2 ? true : undefined,
    )
  }, 90_000)

  // A measurement, not a test: `make bench` runs it (VELKOR_BENCH=1); it takes a minute and a half.
  it.runIf(process.env.VELKOR_BENCH === '1')('measures call-to-screen and call-to-voice times', async () => {
    const screen: number[] = []
    const voice: number[] = []
    for (let i = 0; i < 12; i++) {
      // Each call starts in a quiet hall: the last call-out (a Hindi sentence) may still be going.
      await waitUntil('the call-out to end', () =>
        hall.evaluate<boolean>(
          `document.querySelector('[data-testid="hall-caption"]').textContent.trim() === ''`,
        ),
      )
      const token = await newToken()
      const { sent, shown } = await callAndWatch(token)
      screen.push(shown - sent)
      const said = await waitUntil(`the call-outs of ${token.number}`, () => {
        const lines = spoken(speechLog).filter(
          (l) => l.text === EN(token.number) || l.text === HI(token.number),
        )
        return lines.length >= 2 ? lines : undefined
      })
      voice.push(said[0]!.at - sent)
    }
    const order = `screen ${screen.join(',')} voice ${voice.join(',')}`
    screen.sort((a, b) => a - b)
    voice.sort((a, b) => a - b)
    const figures = {
      calls: screen.length,
      screen_p50_ms: percentile(screen, 50),
      screen_p99_ms: percentile(screen, 99),
      voice_p50_ms: percentile(voice, 50),
      voice_p99_ms: percentile(voice, 99),
    }
    console.log(`hall display: ${JSON.stringify(figures)}, in call order: ${order}`)
    expect(screen.length).toBe(12)
  }, 300_000)

  it('the system speech engine says the Hindi call-out to its end', async () => {
    // Answered only once the engine went from speaking back to ready (or with its error).
    const said = await main.invoke('speech_say', { text: HI(12), locale: 'hi-IN' })
    expect(said).toEqual({ ok: true, value: null })
  })

  it('espeak-ng renders the Hindi call-out as sound, not silence', () => {
    const wav = join(tempDir('velkor-hall-wav-'), 'hindi.wav')
    execFileSync('espeak-ng', ['-v', 'hi', '-w', wav, HI(12)])
    // sox prints its statistics on standard error.
    const stats = execFileSync('sh', ['-c', `sox "${wav}" -n stat 2>&1`], { encoding: 'utf8' })
    const value = (name: string) =>
      Number(new RegExp(`${name}:\\s+([-0-9.e]+)`).exec(stats)?.[1] ?? 'NaN')
    expect(value('Length \\(seconds\\)')).toBeGreaterThan(1)
    expect(value('RMS\\s+amplitude')).toBeGreaterThan(0.01)
    expect(value('Maximum amplitude')).toBeGreaterThan(0.1)
  })
})
