import { type ChildProcess, execFileSync } from 'node:child_process'
import { join } from 'node:path'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'

import { speechWav } from '../../../web/tests/e2e/speech.mjs'
import { click, shows, signIn, startHost, startServer, startVisit } from './support/client'
import { type Host, type Page, tempDir, waitUntil } from './support/host'

// The AI scribe in the host window: a private sound server's speaker is the microphone, espeak-ng
// speaks into it, and the development server transcribes what the desk recorded.

const PHRASE = 'the patient has a headache'

describe('the AI scribe in the host', () => {
  const sound = { XDG_RUNTIME_DIR: tempDir('velkor-sound-') }
  const pulse = (tool: string, ...args: string[]) =>
    execFileSync(tool, args, { env: { ...process.env, ...sound }, stdio: 'ignore' })
  const wav = join(tempDir('velkor-speech-'), 'phrase.wav')
  let server: { child: ChildProcess; url: string }
  let host: Host
  let page: Page

  beforeAll(async () => {
    speechWav(PHRASE, wav)
    pulse('pulseaudio', '-n', '--daemonize=yes', '--exit-idle-time=-1',
      '--load=module-native-protocol-unix', '--load=module-null-sink sink_name=velkor_voice')
    // The engine lists no monitor sources as microphones: a remapped one is a source of its own.
    pulse('pactl', 'load-module', 'module-remap-source', 'master=velkor_voice.monitor',
      'source_name=velkor_mic')
    pulse('pactl', 'set-default-source', 'velkor_mic')
    server = await startServer(tempDir('velkor-scribe-server-'))
    host = await startHost(server.url, { env: sound })
    page = await host.page()
  })
  afterAll(async () => {
    await host?.stop()
    server?.child.kill()
    pulse('pulseaudio', '--kill')
  })

  it('writes what the doctor dictated into Subjective', async () => {
    const token = await signIn(page, 'doctor@velkor.demo')
    const last = `Scribe${Date.now() % 100000}`
    await startVisit(server.url, token, last)
    await click(page, 'button', 'RuzodoRuzo')
    await click(page, '[role="menuitem"]', 'DirIrar (Consultation)')
    await click(page, '[data-testid="desk-queue-row"] .name', `Gita ${last}`)

    await click(page, 'button', 'AI Scribe')
    await shows(page, 'Listening...')
    pulse('paplay', '--device=velkor_voice', wav) // returns once the phrase has been said
    await click(page, 'button', 'Stop Scribe')
    const heard = await waitUntil('the transcript in Subjective', () =>
      page.evaluate<string>(
        `document.querySelector('[data-testid="soap-subjective"] .ql-editor').innerText.trim() || null`,
      ),
    )
    // Through the sound server the recogniser reliably hears the end of the phrase; its start
    // comes out as "the pace and" as often as not.
    expect(heard).toMatch(/^the \w+.* has a headache$/)
  })
})
