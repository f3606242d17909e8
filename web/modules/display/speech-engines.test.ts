import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createAnnouncer } from './announcer'
import { callTexts, newCalls } from './hall-board'
import { pickSpeechEngine } from './speech-engines'
import type { DisplayQueueRow } from './types'

// The waiting hall in a browser: call-outs go through the Web Speech API where the browser has
// one. A stand-in speechSynthesis finishes each sentence 300 ms after it starts and notes any
// sentence started while another was still being said.

const LANGUAGES = [
  { lang: 'en-IN', template: 'Token number {token}, please go to Room {room}' },
  { lang: 'hi-IN', template: 'टोकन नंबर {token}, कृपया कमरा नंबर {room} में जाएँ' },
]

class FakeUtterance {
  lang = ''
  voice: { lang: string; name: string } | null = null
  onend: (() => void) | null = null
  onerror: (() => void) | null = null
  constructor(public text: string) {}
}

function fakeSynthesis() {
  const spoken: { text: string; lang: string; voice: string | undefined }[] = []
  let speaking = false
  let overlaps = 0
  const synth = {
    getVoices: () => [
      { lang: 'en-IN', name: 'English (India)' },
      { lang: 'hi-IN', name: 'Hindi' },
    ],
    speak(u: FakeUtterance) {
      if (speaking) overlaps++
      speaking = true
      spoken.push({ text: u.text, lang: u.lang, voice: u.voice?.name })
      setTimeout(() => {
        speaking = false
        u.onend?.()
      }, 300)
    },
  }
  return { synth, spoken, overlaps: () => overlaps }
}

const row = (token: number, callId: number | null, calledAt: string): DisplayQueueRow => ({
  token_number: token,
  token_status: callId === null ? 'WAITING' : 'CALLED',
  display_name: 'Asha V.',
  is_priority: false,
  call_id: callId,
  called_at: calledAt,
})

beforeEach(() => vi.useFakeTimers({ now: Date.parse('2027-01-02T10:00:00Z') }))
afterEach(() => {
  vi.useRealTimers()
  vi.unstubAllGlobals()
})

describe('call-outs through the browser speech synthesis', () => {
  it('says each call in English then Hindi, queues calls, and says a recall again', async () => {
    const fake = fakeSynthesis()
    vi.stubGlobal('speechSynthesis', fake.synth)
    vi.stubGlobal('SpeechSynthesisUtterance', FakeUtterance)
    const { kind, engine } = pickSpeechEngine()
    expect(kind).toBe('browser')
    const announcer = createAnnouncer(engine)

    // What the column knew when it opened is not announced; then token 12 is called, token 13
    // is called while 12 is still being said, and 12 is called again.
    const now = Date.now()
    const at = new Date(now).toISOString()
    let seen = newCalls([row(11, 1, at)], null, now).seen
    for (const rows of [
      [row(11, 1, at), row(12, 2, at)],
      [row(12, 2, at), row(13, 3, at)],
      [row(13, 3, at), row(12, 4, at)],
    ]) {
      const next = newCalls(rows, seen, now)
      seen = next.seen
      for (const call of next.calls)
        announcer.announce(callTexts(LANGUAGES, call.token_number, '3'))
    }
    await vi.runAllTimersAsync()
    await announcer.idle()

    expect(fake.spoken).toEqual(
      [12, 13, 12].flatMap((token) => [
        {
          text: `Token number ${token}, please go to Room 3`,
          lang: 'en-IN',
          voice: 'English (India)',
        },
        { text: `टोकन नंबर ${token}, कृपया कमरा नंबर 3 में जाएँ`, lang: 'hi-IN', voice: 'Hindi' },
      ]),
    )
    expect(fake.overlaps()).toBe(0)
  })

  it('goes on with the queue when the browser never finishes a sentence', async () => {
    const spoken: string[] = []
    vi.stubGlobal('speechSynthesis', {
      getVoices: () => [],
      speak: (u: FakeUtterance) => spoken.push(u.text),
    })
    vi.stubGlobal('SpeechSynthesisUtterance', FakeUtterance)
    const announcer = createAnnouncer(pickSpeechEngine().engine)
    announcer.announce([{ lang: 'en-IN', text: 'Token number 5, please go to Room 1' }])
    announcer.announce([{ lang: 'en-IN', text: 'Token number 6, please go to Room 1' }])
    await vi.runAllTimersAsync()
    await announcer.idle()
    expect(spoken).toEqual([
      'Token number 5, please go to Room 1',
      'Token number 6, please go to Room 1',
    ])
  })

  it('shows the sentence as text only where the browser has no speech synthesis', async () => {
    vi.stubGlobal('speechSynthesis', undefined)
    const { kind, engine } = pickSpeechEngine()
    expect(kind).toBe('text')
    const shown: (string | null)[] = []
    const announcer = createAnnouncer(engine, (u) => shown.push(u?.text ?? null))
    announcer.announce(callTexts(LANGUAGES, 7, '2'))
    await vi.runAllTimersAsync()
    await announcer.idle()
    expect(shown).toEqual([
      'Token number 7, please go to Room 2',
      'टोकन नंबर 7, कृपया कमरा नंबर 2 में जाएँ',
      null,
    ])
  })
})
