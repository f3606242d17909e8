import { onScopeDispose, ref, watch } from 'vue'
import * as api from '../api'
import type { Desk } from './useDesk'

export type Scribe = ReturnType<typeof useScribe>

export const MICROPHONE_MESSAGE =
  'Microphone permission denied or not available. Please allow access in browser settings.'

const MIME_TYPE = 'audio/webm;codecs=opus'
const CHUNK_MS = 1000
// Measured with the server's recogniser: speech at 16 to 24 kbit/s is recognised better than at
// 32 kbit/s and above, and five minutes of it stay well within the server's upload limit.
const BITS_PER_SECOND = 24_000
// The recogniser hears the voice as spoken: the browser's echo, noise and gain processing
// measurably cost it words.
const MICROPHONE: MediaTrackConstraints = {
  channelCount: 1,
  echoCancellation: false,
  noiseSuppression: false,
  autoGainControl: false,
}

const escapeHtml = (text: string) =>
  text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')

/**
 * The Subjective field with a transcript added: after a newline when the field holds something,
 * else alone. The transcript is text, so it is escaped for the field's HTML.
 */
export function appendTranscript(subjective: string, transcript: string): string {
  const text = escapeHtml(transcript.trim())
  if (!text) return subjective
  return subjective ? `${subjective}\n${text}` : text
}

/**
 * Dictation into the opened visit's Subjective field: records the microphone as Opus in WebM, in
 * chunks, and on stop sends the recording to the server's recogniser. A transcript is written only
 * into the visit it was dictated for: opening another visit, or leaving the desk, drops the
 * recording and releases the microphone.
 */
export function useScribe(desk: Desk) {
  // --- state
  const recording = ref(false)
  const transcribing = ref(false)
  const microphoneError = ref('')
  let stream: MediaStream | null = null
  let recorder: MediaRecorder | null = null
  let chunks: Blob[] = []
  let visitId: string | null = null
  /** Bumped by every start and cancel, so that a late step of an older attempt does nothing. */
  let attempt = 0

  // --- actions
  function release(): void {
    stream?.getTracks().forEach((track) => track.stop())
    stream = null
    recorder = null
    recording.value = false
  }

  async function start(): Promise<void> {
    if (recording.value || transcribing.value || !desk.selectedVisit.value) return
    microphoneError.value = ''
    const mine = ++attempt
    const forVisit = desk.selectedVisit.value
    try {
      if (typeof MediaRecorder === 'undefined' || !MediaRecorder.isTypeSupported(MIME_TYPE)) {
        throw new Error('Opus in WebM cannot be recorded here')
      }
      const opened = await navigator.mediaDevices.getUserMedia({ audio: MICROPHONE })
      if (mine !== attempt) {
        opened.getTracks().forEach((track) => track.stop())
        return
      }
      stream = opened
      recorder = new MediaRecorder(opened, {
        mimeType: MIME_TYPE,
        audioBitsPerSecond: BITS_PER_SECOND,
      })
      chunks = []
      recorder.ondataavailable = (event) => {
        if (event.data.size > 0) chunks.push(event.data)
      }
      recorder.start(CHUNK_MS)
      visitId = forVisit
      recording.value = true
    } catch (error) {
      console.warn('[Velkor] The scribe could not record', error)
      release()
      microphoneError.value = MICROPHONE_MESSAGE
    }
  }

  /** Stops recording and appends what the server heard to the Subjective field. */
  async function stop(): Promise<void> {
    const active = recorder
    if (!active || !recording.value) return
    const mine = attempt
    const forVisit = visitId
    const stopped = new Promise<void>((resolve) => active.addEventListener('stop', () => resolve()))
    active.stop()
    recording.value = false
    await stopped
    release()
    const audio = new Blob(chunks, { type: 'audio/webm' })
    chunks = []
    if (mine !== attempt || audio.size === 0) return
    transcribing.value = true
    try {
      const transcript = await api.transcribe(audio)
      if (mine !== attempt || desk.selectedVisit.value !== forVisit) return
      const subjective = appendTranscript(desk.soap.subjective, transcript)
      if (subjective !== desk.soap.subjective) desk.editField('subjective', subjective)
    } catch (error) {
      console.warn('[Velkor] Transcribe failed:', error)
    } finally {
      if (mine === attempt) transcribing.value = false
    }
  }

  /** Drops the recording in progress, or the transcript still awaited. */
  function cancel(): void {
    attempt++
    if (recorder && recorder.state !== 'inactive') recorder.stop()
    release()
    chunks = []
    transcribing.value = false
  }

  watch(desk.selectedVisit, (visit) => {
    if (visit !== visitId) cancel()
  })
  onScopeDispose(cancel)

  return { recording, transcribing, microphoneError, start, stop, cancel }
}
