// Spoken call-outs, one after another: each call is a chime, then its sentence in every
// language in order. Calls arriving meanwhile wait their turn, so two never overlap; a repeated
// call is simply another call. No Vue here: the engine is handed in.
import type { Utterance } from './hall-board'

export interface SpeechEngine {
  /** Plays the chime that precedes a call. */
  chime(): Promise<void>
  /** Speaks one sentence; resolves when it has been said (or could not be). */
  say(utterance: Utterance): Promise<void>
}

export interface Announcer {
  announce(utterances: Utterance[]): void
  /** Resolves once every queued call has been said. */
  idle(): Promise<void>
  stop(): void
}

export function createAnnouncer(
  engine: SpeechEngine,
  onSpeaking: (utterance: Utterance | null) => void = () => {},
): Announcer {
  const queue: Utterance[][] = []
  let running: Promise<void> | null = null
  let stopped = false

  async function run(): Promise<void> {
    while (queue.length > 0 && !stopped) {
      const call = queue.shift() ?? []
      await engine.chime().catch(() => {})
      for (const utterance of call) {
        if (stopped) break
        onSpeaking(utterance)
        await engine.say(utterance).catch((error: unknown) => {
          console.warn('[Velkor] Call-out not spoken:', error)
        })
      }
      onSpeaking(null)
    }
    running = null
  }

  return {
    announce(utterances) {
      if (stopped || utterances.length === 0) return
      queue.push(utterances)
      running ??= run()
    },
    idle: () => running ?? Promise.resolve(),
    stop() {
      stopped = true
      queue.length = 0
    },
  }
}
