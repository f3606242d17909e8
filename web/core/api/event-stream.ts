import { useAuthStore } from '@/core/auth/store'
import { getBaseUrl } from '@/core/server/server-url'

// Server-sent event streams, shared: Chromium allows six HTTP/1.1 connections per server and every
// open stream holds one, so screens watching the same topic (a department's queue, the bed map)
// share one connection; it closes when the last watcher goes. A failed stream is reopened after a
// pause with the current token, and every watcher is told so it can reload what it shows.

export const RECONNECT_DELAY_MS = 10_000

export interface StreamWatcher {
  /** Named events to listen for besides the unnamed "message". */
  events?: string[]
  /** Called with the event name and its data (parsed JSON, or the text when it is not JSON). */
  onEvent(type: string, data: unknown): void
  /** The stream failed; it is reopened after RECONNECT_DELAY_MS. */
  onError?(): void
  /** The stream was reopened after a failure: reload, events may have been missed. */
  onReconnect?(): void
  /** The token to open the stream with, when it is not the signed-in session's (a display's). */
  token?(): string | null
}

interface SharedStream {
  source: EventSource | null
  watchers: Set<StreamWatcher>
  retry: ReturnType<typeof setTimeout> | null
  reopened: boolean
}

const streams = new Map<string, SharedStream>()

function parse(text: string): unknown {
  try {
    return JSON.parse(text)
  } catch {
    return text
  }
}

async function open(path: string, stream: SharedStream): Promise<void> {
  const own = [...stream.watchers].find((w) => w.token)
  const token = (own ? own.token?.() : useAuthStore().token) ?? ''
  const url = `${await getBaseUrl()}${path}${path.includes('?') ? '&' : '?'}token=${encodeURIComponent(token)}`
  if (streams.get(path) !== stream) return // every watcher left meanwhile
  const source = new EventSource(url)
  stream.source = source
  const names = new Set(['message'])
  stream.watchers.forEach((w) => w.events?.forEach((name) => names.add(name)))
  for (const name of names) {
    source.addEventListener(name, (event) => {
      const data = parse((event as MessageEvent<string>).data)
      stream.watchers.forEach((w) => {
        if (name === 'message' || w.events?.includes(name)) w.onEvent(name, data)
      })
    })
  }
  source.addEventListener('open', () => {
    if (!stream.reopened) return
    stream.reopened = false
    stream.watchers.forEach((w) => w.onReconnect?.())
  })
  source.addEventListener('error', () => {
    if (stream.retry !== null) return
    source.close()
    stream.source = null
    stream.watchers.forEach((w) => w.onError?.())
    stream.retry = setTimeout(() => {
      stream.retry = null
      stream.reopened = true
      void open(path, stream)
    }, RECONNECT_DELAY_MS)
  })
}

function shutdown(path: string, stream: SharedStream) {
  stream.source?.close()
  if (stream.retry !== null) clearTimeout(stream.retry)
  streams.delete(path)
}

/**
 * Watches the stream at `path` (for example `/opd/queue/stream?department_id=7`); the token is
 * added as the `token` query parameter. Returns the function that stops watching.
 */
export function watchStream(path: string, watcher: StreamWatcher): () => void {
  let stream = streams.get(path)
  if (!stream) {
    stream = { source: null, watchers: new Set(), retry: null, reopened: false }
    streams.set(path, stream)
    stream.watchers.add(watcher)
    void open(path, stream)
  } else {
    const known = new Set(['message', ...[...stream.watchers].flatMap((w) => w.events ?? [])])
    stream.watchers.add(watcher)
    // A watcher with new event names needs a connection listening for them.
    if (watcher.events?.some((name) => !known.has(name)) && stream.source) {
      stream.source.close()
      void open(path, stream)
    }
  }
  const shared = stream
  return () => {
    shared.watchers.delete(watcher)
    if (shared.watchers.size === 0 && streams.get(path) === shared) shutdown(path, shared)
  }
}
