import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { effectScope } from 'vue'
import { fakeFetch, type FakeRequest, type Reply } from '@/core/testing/fake-fetch'
import { freshPage, storeSession } from '@/core/testing/setup'
import { FakeEventSource } from '../testing/fake-event-source'
import { useOpdQueue } from '../queue/useOpdQueue'
import type { QueueRow } from '../types'
import { useDesk } from './useDesk'
import { appendTranscript, MICROPHONE_MESSAGE, useScribe } from './useScribe'

/** A recorder that hands out one chunk per `tick()` and a last one on stop, as browsers do. */
class FakeRecorder extends EventTarget {
  static last: FakeRecorder | null = null
  static supported = true
  static isTypeSupported = () => FakeRecorder.supported
  state: 'inactive' | 'recording' = 'inactive'
  ondataavailable: ((event: { data: Blob }) => void) | null = null
  timeslice = 0
  constructor(
    readonly stream: MediaStream,
    readonly options: MediaRecorderOptions,
  ) {
    super()
    FakeRecorder.last = this
  }
  start(timeslice: number) {
    this.timeslice = timeslice
    this.state = 'recording'
  }
  tick(text: string) {
    this.ondataavailable?.({ data: new Blob([text]) })
  }
  stop() {
    this.state = 'inactive'
    setTimeout(() => {
      this.tick('end')
      this.dispatchEvent(new Event('stop'))
    })
  }
}

const track = { stop: vi.fn() }
const getUserMedia = vi.fn()

const row = (n: number): QueueRow => ({
  token_id: `t${n}`,
  visit_id: `v${n}`,
  token_number: n,
  first_name: `First${n}`,
  last_name: `Last${n}`,
  mrn: `M${n}`,
  token_status: 'WAITING',
  visit_status: 'WAITING',
  is_priority: false,
})
function visitRoutes(n: number, subjective: string) {
  return {
    [`GET /clinical/notes/visit/v${n}`]: { body: { note: { patient_id: `p${n}`, subjective } } },
    [`GET /zodoza/orders/visit/v${n}`]: { body: { testIds: [] } },
    [`GET /dirirar/patients/p${n}/history`]: { body: { visits: [] } },
    [`GET /dirirar/patients/p${n}/problems`]: { body: { problems: [] } },
    [`GET /dirirar/patients/p${n}/vitals/trend`]: { body: { labels: [], datasets: [] } },
  }
}

let scope: ReturnType<typeof effectScope>
function scribeOnDesk() {
  scope = effectScope()
  return scope.run(() => {
    const desk = useDesk(useOpdQueue())
    return { desk, scribe: useScribe(desk) }
  })!
}

beforeEach(() => {
  freshPage()
  FakeEventSource.install()
  storeSession('tok', null, { role: 'DOCTOR', facilityId: 'fac-1' })
  FakeRecorder.last = null
  FakeRecorder.supported = true
  track.stop.mockClear()
  getUserMedia.mockReset().mockResolvedValue({ getTracks: () => [track] })
  vi.stubGlobal('MediaRecorder', FakeRecorder)
  vi.stubGlobal('navigator', { ...navigator, mediaDevices: { getUserMedia } })
})
afterEach(() => {
  scope?.stop()
  vi.unstubAllGlobals()
})

describe('appendTranscript', () => {
  it.each([
    ['', 'the patient has a headache', 'the patient has a headache'],
    ['<p>Fever since morning</p>', 'has a headache', '<p>Fever since morning</p>\nhas a headache'],
    ['<p>Fever</p>', '   ', '<p>Fever</p>'],
    ['', ' pain <2 days & rising ', 'pain &lt;2 days &amp; rising'],
  ])('%j + %j', (subjective, transcript, expected) => {
    expect(appendTranscript(subjective, transcript)).toBe(expected)
  })
})

describe('which servers the scribe is offered on', () => {
  it.each([
    [{ available: true, suggest: true, transcribe: true }, true, true],
    // A server that does not name its services offers all of them.
    [{ available: true }, true, true],
    [{ available: true, suggest: true, transcribe: false }, true, false],
    [{ available: false, transcribe: true }, false, false],
  ])('%j', async (health, ai, scribe) => {
    fakeFetch({ 'GET /ai/health': { body: health } })
    const { desk } = scribeOnDesk()
    await desk.checkAssistant()
    expect([desk.aiAvailable.value, desk.scribeAvailable.value]).toEqual([ai, scribe])
  })

  it('not when the check fails', async () => {
    fakeFetch({ 'GET /ai/health': { status: 500, text: 'oops' } })
    const { desk } = scribeOnDesk()
    await desk.checkAssistant()
    expect([desk.aiAvailable.value, desk.scribeAvailable.value]).toEqual([false, false])
    expect(desk.aiChecking.value).toBe(false)
  })
})

describe('the AI scribe', () => {
  it('records Opus/WebM in chunks, uploads them as one file and appends what was heard', async () => {
    let upload: FakeRequest | null = null
    fakeFetch({
      ...visitRoutes(1, '<p>Fever</p>'),
      'POST /ai/transcribe': (request): Reply => {
        upload = request
        return { body: { transcript: 'the patient has a headache' } }
      },
    })
    const { desk, scribe } = scribeOnDesk()
    await desk.openVisit(row(1))
    await scribe.start()
    expect(getUserMedia).toHaveBeenCalledWith({
      audio: expect.objectContaining({ channelCount: 1 }),
    })
    const recorder = FakeRecorder.last!
    expect(recorder.options.mimeType).toBe('audio/webm;codecs=opus')
    expect(recorder.timeslice).toBeGreaterThan(0)
    expect(scribe.recording.value).toBe(true)
    recorder.tick('one-')
    recorder.tick('two-')

    await scribe.stop()
    expect(track.stop).toHaveBeenCalled()
    const form = upload!.body as FormData
    const audio = form.get('audio') as File
    expect(audio.name).toBe('scribe.webm')
    expect(audio.type).toBe('audio/webm')
    expect(await audio.text()).toBe('one-two-end')
    expect(desk.soap.subjective).toBe('<p>Fever</p>\nthe patient has a headache')
    expect(desk.unsaved.value).toBe(true)
    expect(scribe.recording.value).toBe(false)
    expect(scribe.transcribing.value).toBe(false)
  })

  it('shows the microphone message when recording cannot start, until the next attempt', async () => {
    fakeFetch(visitRoutes(1, ''))
    const { desk, scribe } = scribeOnDesk()
    await desk.openVisit(row(1))
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    getUserMedia.mockRejectedValueOnce(new DOMException('denied', 'NotAllowedError'))
    await scribe.start()
    expect(scribe.microphoneError.value).toBe(MICROPHONE_MESSAGE)
    expect(scribe.recording.value).toBe(false)

    await scribe.start()
    expect(scribe.microphoneError.value).toBe('')
    expect(scribe.recording.value).toBe(true)
    scribe.cancel()

    FakeRecorder.supported = false
    await scribe.start()
    expect(scribe.microphoneError.value).toBe(MICROPHONE_MESSAGE)
    expect(getUserMedia).toHaveBeenCalledTimes(2)
    warn.mockRestore()
  })

  it("never writes one visit's dictation into another visit", async () => {
    let answer!: (reply: Reply) => void
    fakeFetch({
      ...visitRoutes(1, ''),
      ...visitRoutes(2, '<p>Second</p>'),
      'POST /ai/transcribe': () => new Promise<Reply>((resolve) => (answer = resolve)),
    })
    const { desk, scribe } = scribeOnDesk()
    await desk.openVisit(row(1))
    await scribe.start()
    const stopping = scribe.stop()
    await flushPromises()
    await vi.waitFor(() => expect(answer).toBeTypeOf('function'))
    await desk.openVisit(row(2))
    answer({ body: { transcript: 'meant for the first patient' } })
    await stopping
    expect(desk.soap.subjective).toBe('<p>Second</p>')
    expect(scribe.transcribing.value).toBe(false)

    // Opening another visit while recording stops and drops the recording.
    await scribe.start()
    await desk.openVisit(row(1))
    expect(scribe.recording.value).toBe(false)
    expect(FakeRecorder.last!.state).toBe('inactive')
    expect(track.stop).toHaveBeenCalledTimes(2)
  })

  it('leaves the note as it was when transcription fails', async () => {
    fakeFetch({
      ...visitRoutes(1, '<p>Fever</p>'),
      'POST /ai/transcribe': { status: 503, body: { error: 'Transcription failed' } },
    })
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const { desk, scribe } = scribeOnDesk()
    await desk.openVisit(row(1))
    await scribe.start()
    await scribe.stop()
    expect(desk.soap.subjective).toBe('<p>Fever</p>')
    expect(warn).toHaveBeenCalledWith('[Velkor] Transcribe failed:', expect.anything())
    warn.mockRestore()
  })
})
