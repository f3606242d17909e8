// @vitest-environment node
import { describe, expect, it } from 'vitest'
import { createAnnouncer, type SpeechEngine } from './announcer'

// An engine that logs what it is asked and when each step ends, saying each sentence in 10 ms.
function recordingEngine(log: string[]): SpeechEngine {
  let busy = false
  const step = (what: string) => {
    if (busy) log.push('OVERLAP')
    busy = true
    log.push(what)
    return new Promise<void>((resolve) =>
      setTimeout(() => {
        busy = false
        resolve()
      }, 10),
    )
  }
  return { chime: () => step('chime'), say: (u) => step(`${u.lang}:${u.text}`) }
}

describe('announcer', () => {
  it('says queued calls one after another, each after its chime', async () => {
    const log: string[] = []
    const announcer = createAnnouncer(recordingEngine(log))
    announcer.announce([
      { lang: 'en-IN', text: 'Token number 12' },
      { lang: 'hi-IN', text: 'टोकन नंबर 12' },
    ])
    announcer.announce([{ lang: 'en-IN', text: 'Token number 12' }]) // a recall
    await announcer.idle()
    expect(log).toEqual([
      'chime',
      'en-IN:Token number 12',
      'hi-IN:टोकन नंबर 12',
      'chime',
      'en-IN:Token number 12',
    ])
  })
  it('goes on with the next sentence when one fails', async () => {
    const said: string[] = []
    const announcer = createAnnouncer({
      chime: () => Promise.reject(new Error('no audio')),
      say: (u) =>
        u.lang === 'en-IN'
          ? Promise.reject(new Error('x'))
          : (said.push(u.text), Promise.resolve()),
    })
    announcer.announce([
      { lang: 'en-IN', text: 'a' },
      { lang: 'hi-IN', text: 'b' },
    ])
    await announcer.idle()
    expect(said).toEqual(['b'])
  })
})
