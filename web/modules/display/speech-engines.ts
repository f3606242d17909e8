// Where a call-out is spoken: the desktop host's speech engine, the browser's speech synthesis
// where it offers one, else nowhere (the screen shows the sentence as text only).
import { hostInvoke, isHost } from '@/core/host/bridge'
import type { SpeechEngine } from './announcer'
import type { Utterance } from './hall-board'

const CHIME_MS = 900

/** Two soft tones through the page's audio output; silent where there is none. */
async function playChime(): Promise<void> {
  const AudioCtx = window.AudioContext as typeof AudioContext | undefined
  if (!AudioCtx) return
  try {
    const audio = new AudioCtx()
    const start = audio.currentTime
    for (const [offset, frequency] of [
      [0, 880],
      [0.35, 660],
    ] as const) {
      const tone = audio.createOscillator()
      const gain = audio.createGain()
      tone.frequency.value = frequency
      gain.gain.setValueAtTime(0.0001, start + offset)
      gain.gain.exponentialRampToValueAtTime(0.3, start + offset + 0.03)
      gain.gain.exponentialRampToValueAtTime(0.0001, start + offset + 0.5)
      tone.connect(gain).connect(audio.destination)
      tone.start(start + offset)
      tone.stop(start + offset + 0.5)
    }
    setTimeout(() => void audio.close(), CHIME_MS + 200)
  } catch {
    // No audio output: the call goes on without its chime.
  }
  await new Promise((resolve) => setTimeout(resolve, CHIME_MS))
}

function hostEngine(): SpeechEngine {
  return {
    chime: playChime,
    say: (u: Utterance) => hostInvoke<null>('speech_say', { text: u.text, locale: u.lang }).then(),
  }
}

function browserEngine(synth: SpeechSynthesis): SpeechEngine {
  return {
    chime: playChime,
    say: (u: Utterance) =>
      new Promise<void>((resolve) => {
        const utterance = new SpeechSynthesisUtterance(u.text)
        utterance.lang = u.lang
        const prefix = u.lang.split('-')[0] ?? u.lang
        const voice = synth.getVoices().find((v) => v.lang === u.lang || v.lang.startsWith(prefix))
        if (voice) utterance.voice = voice
        // A sentence the browser never finishes must not hold the queue for ever.
        const guard = setTimeout(resolve, 4000 + u.text.length * 150)
        utterance.onend = utterance.onerror = () => {
          clearTimeout(guard)
          resolve()
        }
        synth.speak(utterance)
      }),
  }
}

/** Text only: the sentence stays on screen for about as long as it would take to say. */
function textOnlyEngine(): SpeechEngine {
  return {
    chime: () => Promise.resolve(),
    say: (u: Utterance) => new Promise((resolve) => setTimeout(resolve, 1500 + u.text.length * 40)),
  }
}

export type SpeechKind = 'host' | 'browser' | 'text'

export function pickSpeechEngine(): { kind: SpeechKind; engine: SpeechEngine } {
  if (isHost()) {
    // The system's speech service starts now, not when the first patient is called.
    hostInvoke('speech_prepare').catch((error: unknown) => {
      console.warn('[Velkor] Speech engine not started:', error)
    })
    return { kind: 'host', engine: hostEngine() }
  }
  if (typeof window.speechSynthesis !== 'undefined' && 'SpeechSynthesisUtterance' in window) {
    return { kind: 'browser', engine: browserEngine(window.speechSynthesis) }
  }
  return { kind: 'text', engine: textOnlyEngine() }
}
