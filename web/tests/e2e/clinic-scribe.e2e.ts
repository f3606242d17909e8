import { mkdtempSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join } from 'node:path'
import type { Page } from '@playwright/test'
import config from './playwright.config'
import { chooseDepartment, openClinicScreen, sessionToken, startVisit } from './clinic-helpers'
import { uniqueLastName } from './reception-helpers'
import { expect, signIn, test } from './fixtures'
import { fakeMicrophoneArgs, speechWav } from './speech.mjs'

// The AI scribe against the server's real recogniser: Chromium's fake microphone says a phrase
// made by espeak-ng, the desk records it and the server transcribes it.

const PHRASE = 'the patient has a headache'
const wav = join(mkdtempSync(join(tmpdir(), 'velkor-scribe-')), 'phrase.wav')
const speechMs = speechWav(PHRASE, wav)
const base = config.use?.launchOptions ?? {}
test.use({ launchOptions: { ...base, args: [...(base.args ?? []), ...fakeMicrophoneArgs(wav)] } })
test.describe.configure({ timeout: 120_000 })

const subjective = (page: Page) => page.getByTestId('soap-subjective').locator('.ql-editor')

async function openNewVisit(page: Page, request: Parameters<typeof startVisit>[0], url: string) {
  await signIn(page, 'doctor')
  await openClinicScreen(page, 'DirIrar (Consultation)')
  await chooseDepartment(page, 'ENT')
  const last = uniqueLastName('Scribe')
  await startVisit(request, url, await sessionToken(page), { first: 'Kavya', last }, 'dept-ent')
  await page
    .getByTestId('desk-queue-row')
    .filter({ hasText: `Kavya ${last}` })
    .click()
  await expect(page.getByTestId('patient-banner')).toContainText('AI Active')
}

test('dictation is transcribed by the server and follows what was typed in Subjective', async ({
  page,
  context,
  request,
  server,
}) => {
  await context.grantPermissions(['microphone'])
  await openNewVisit(page, request, server.url)
  await subjective(page).fill('Fever')

  await page.getByRole('button', { name: 'AI Scribe' }).click()
  await expect(page.getByRole('button', { name: 'Stop Scribe' })).toBeVisible()
  await expect(page.getByText('Listening...')).toBeVisible()
  // The doctor speaks: the fake microphone says the phrase once, in real time.
  await page.waitForTimeout(speechMs)
  // (The form's field, file name and type are checked by the unit test: the browser does not
  // hand a file upload's body to the test.)
  const answer = page.waitForResponse((r) => r.url().endsWith('/ai/transcribe'))
  await page.getByRole('button', { name: 'Stop Scribe' }).click()
  await expect(page.getByText('Listening...')).toHaveCount(0)
  const reply = await answer
  expect(reply.status()).toBe(200)
  // The recogniser reliably hears the end of the phrase; on a loaded machine its start comes out
  // as "the pace and" or "the base and" now and then.
  const { transcript } = (await reply.json()) as { transcript: string }
  expect(transcript).toMatch(/^the \w+.* has a headache$/)

  await expect(subjective(page).locator('p')).toHaveText(['Fever', transcript])
  await expect(page.getByRole('button', { name: 'AI Scribe' })).toBeEnabled()

  // What was dictated is saved with the note.
  const saved = page.waitForRequest((r) => r.url().endsWith('/dirirar/notes'))
  await page.getByRole('button', { name: 'Save Notes' }).click()
  const note = (await saved).postDataJSON() as { subjective: string }
  expect(note.subjective).toBe(`<p>Fever</p>\n${transcript}`)
  await expect(page.getByText('Notes saved successfully')).toBeVisible()
})

test('a refused microphone says so until the next attempt', async ({ page, request, server }) => {
  await openNewVisit(page, request, server.url)
  const message = page.getByText(
    'Microphone permission denied or not available. Please allow access in browser settings.',
  )
  await page.getByRole('button', { name: 'AI Scribe' }).click()
  await expect(message).toBeVisible()
  await expect(page.getByRole('button', { name: 'AI Scribe' })).toBeVisible()
  await expect(page.getByText('Listening...')).toHaveCount(0)
})
