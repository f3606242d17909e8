// Scripted browser measurement (not a test): the AI scribe against the server's recogniser. For
// each phrase, espeak-ng says it into Chromium's fake microphone, the doctor's desk records it
// and the server transcribes it. Prints what was heard, the word accuracy (1 - word error rate)
// and the time from the click on "Stop Scribe" to the transcript shown in Subjective, of which
// the upload and recognition took the rest after the recording was closed. Usage:
//   node web/tests/e2e/clinic-scribe.bench.mjs [rounds=2]
import { mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import { chromium } from '@playwright/test'
import { repo, startDevServer } from './bench-server.mjs'
import { fakeMicrophoneArgs, speechWav, wordAccuracy } from './speech.mjs'

const rounds = Number(process.argv[2] ?? 2)
const password = process.env.VELKOR_DEMO_PASSWORD ?? 'Velkor@2026'
const PHRASES = [
  'the patient has a headache',
  'the patient has fever and cough',
  'pain in the chest since yesterday',
  'blood pressure is normal',
  'take one tablet after meals',
  'no history of diabetes',
]

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)]

async function dictate(url, phrase, folder) {
  const wav = join(folder, 'phrase.wav')
  const speechMs = speechWav(phrase, wav)
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--no-first-run',
      ...fakeMicrophoneArgs(wav),
    ],
  })
  try {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } })
    await context.grantPermissions(['microphone'])
    const page = await context.newPage()
    await page.goto(`${url}/login`)
    await page.getByLabel('Email').fill('doctor@velkor.demo')
    await page.getByLabel('Password').fill(password)
    await page.getByLabel('Facility ID').fill('velkor-demo')
    await page.getByRole('button', { name: 'Sign In' }).click()
    await page.waitForURL('**/reception')
    await page.getByRole('button', { name: 'RuzodoRuzo' }).click()
    await page.getByRole('menuitem', { name: 'DirIrar (Consultation)' }).click()
    // A patient of the doctor's department, registered and sent to the queue as reception does.
    const token = await page.evaluate(() => localStorage.getItem('velkor_token'))
    const headers = { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' }
    // (Names take letters only.)
    const last = `Bench${Date.now()
      .toString(36)
      .replace(/\d/g, (d) => 'abcdefghij'[d])}`
    const registered = await fetch(`${url}/registration/patients`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ first_name: 'Scribe', last_name: last, gender: 'Female' }),
    })
    const patientId = (await registered.json()).data.id
    await fetch(`${url}/opd/visits`, {
      method: 'POST',
      headers,
      body: JSON.stringify({ patientId, departmentId: 'dept-general-medicine' }),
    })
    await page.getByTestId('desk-queue-row').filter({ hasText: last }).click()
    await page.getByTestId('patient-banner').filter({ hasText: 'AI Active' }).waitFor()
    const editor = page.getByTestId('soap-subjective').locator('.ql-editor')
    const before = await editor.innerText()

    await page.getByRole('button', { name: 'AI Scribe' }).click()
    await page.getByText('Listening...').waitFor()
    await page.waitForTimeout(speechMs)
    const answered = page.waitForResponse((r) => r.url().endsWith('/ai/transcribe'))
    // Timed in the page, from the click to the first frame that shows the transcript.
    await page.evaluate((text) => {
      const field = document.querySelector('[data-testid=soap-subjective] .ql-editor')
      const button = [...document.querySelectorAll('button')].find((b) =>
        b.textContent?.includes('Stop Scribe'),
      )
      new MutationObserver((_, observer) => {
        if (field.innerText === text) return
        observer.disconnect()
        requestAnimationFrame(() => (window.__shown = performance.now()))
      }).observe(field, { childList: true, subtree: true, characterData: true })
      window.__stop = performance.now()
      button.click()
    }, before)
    const response = await answered
    await page.waitForFunction(() => window.__shown !== undefined, null, { timeout: 60_000 })
    const shownMs = await page.evaluate(() => window.__shown - window.__stop)
    const timing = response.request().timing()
    const heard = ((await response.json()).transcript ?? '').trim()
    return { heard, shownMs, requestMs: timing.responseEnd - timing.requestStart, speechMs }
  } finally {
    await browser.close()
  }
}

const dataDir = mkdtempSync(join(tmpdir(), 'velkor-bench-'))
const folder = mkdtempSync(join(tmpdir(), 'velkor-bench-speech-'))
const server = await startDevServer(dataDir, ['--static', join(repo, 'build/web-local')])
try {
  const accuracy = []
  const shown = []
  const requests = []
  for (let round = 0; round < rounds; round++) {
    for (const phrase of PHRASES) {
      const result = await dictate(server.url, phrase, folder)
      const score = wordAccuracy(phrase, result.heard)
      accuracy.push(score)
      // The first transcription of a server loads the speech model: reported, not counted.
      const cold = round === 0 && phrase === PHRASES[0]
      if (!cold) {
        shown.push(result.shownMs)
        requests.push(result.requestMs)
      }
      console.log(
        `round ${round + 1}: "${phrase}" heard "${result.heard}" ` +
          `(${Math.round(score * 100)} %), stop to shown ${Math.round(result.shownMs)} ms, ` +
          `request ${Math.round(result.requestMs)} ms for ${result.speechMs} ms of sound ` +
          `(${(result.requestMs / result.speechMs).toFixed(2)}x real time)` +
          `${cold ? ' (cold: model loaded)' : ''}`,
      )
    }
  }
  const mean = accuracy.reduce((a, b) => a + b, 0) / accuracy.length
  console.log(
    `word accuracy over ${PHRASES.length} phrases x ${rounds}: ${Math.round(mean * 100)} %; ` +
      `stop to transcript shown, median ${Math.round(median(shown))} ms ` +
      `(request median ${Math.round(median(requests))} ms); load ${(await import('node:os')).loadavg()[0].toFixed(1)}`,
  )
} finally {
  server.child.removeAllListeners('exit')
  server.child.kill()
  rmSync(dataDir, { recursive: true, force: true })
  rmSync(folder, { recursive: true, force: true })
}
