import { onBeforeUnmount, reactive, ref } from 'vue'
import { isApiError } from '@/core/api/errors'
import { watchStream } from '@/core/api/event-stream'
import { fetchDisplayConfig, fetchDisplayQueue, queueStreamPath } from './api'
import { createAnnouncer, type Announcer } from './announcer'
import { storeDisplayToken } from './display-token'
import { callTexts, newCalls, type Utterance } from './hall-board'
import { pickSpeechEngine } from './speech-engines'
import type { DisplayConfig, DisplayQueueRow } from './types'

export const FLASH_MS = 10_000

export interface HallColumn {
  departmentId: string
  name: string
  room: string
  rows: DisplayQueueRow[]
  /** Call number of the token now flashing, until flashUntil. */
  flashing: number | null
}

/**
 * The running display: its configuration, one column per department kept fresh by that
 * department's stream, the spoken call-outs, and whether it is live. While any stream is down
 * (or a reload failed) `reconnecting` is true and the board must not look live.
 */
export function useHallDisplay(token: string) {
  // --- state
  const config = ref<DisplayConfig | null>(null)
  const columns = reactive<HallColumn[]>([])
  const failing = reactive(new Set<string>())
  const reconnecting = ref(false)
  const revoked = ref(false)
  const speaking = ref<Utterance | null>(null)
  const speech = pickSpeechEngine()
  const announcer: Announcer = createAnnouncer(speech.engine, (u) => (speaking.value = u))
  const seen = new Map<string, Set<number> | null>()
  const flashTimers = new Map<string, ReturnType<typeof setTimeout>>()
  const stops: (() => void)[] = []
  let retry: ReturnType<typeof setTimeout> | null = null
  let ended = false

  // --- actions
  function updateLive() {
    reconnecting.value = failing.size > 0
  }

  function end(why: 'revoked' | 'unmounted') {
    ended = true
    stops.splice(0).forEach((stop) => stop())
    flashTimers.forEach((t) => clearTimeout(t))
    if (retry) clearTimeout(retry)
    announcer.stop()
    if (why === 'revoked') {
      storeDisplayToken(null)
      revoked.value = true
    }
  }

  function flash(column: HallColumn, callId: number) {
    column.flashing = callId
    clearTimeout(flashTimers.get(column.departmentId))
    flashTimers.set(
      column.departmentId,
      setTimeout(() => {
        if (column.flashing === callId) column.flashing = null
      }, FLASH_MS),
    )
  }

  async function reload(column: HallColumn, afterGap: boolean) {
    try {
      const rows = await fetchDisplayQueue(token, column.departmentId)
      if (ended) return
      column.rows = rows
      const previous = seen.get(column.departmentId) ?? null
      const found = newCalls(rows, previous, Date.now(), afterGap ? 120_000 : Infinity)
      seen.set(column.departmentId, found.seen)
      for (const call of found.calls) {
        flash(column, call.call_id ?? 0)
        announcer.announce(callTexts(config.value?.languages ?? [], call.token_number, column.room))
      }
      failing.delete(column.departmentId)
    } catch (error) {
      if (isApiError(error) && error.kind === 'refused' && error.status === 401) {
        end('revoked')
        return
      }
      failing.add(column.departmentId)
      console.warn('[Velkor] Display queue not loaded:', error)
    }
    updateLive()
  }

  function watch(column: HallColumn) {
    stops.push(
      watchStream(queueStreamPath(column.departmentId), {
        token: () => token,
        onEvent(_type, data) {
          const action = (data as { action?: unknown } | null)?.action
          if (action === 'updated' || action === 'created' || action === 'status_changed') {
            void reload(column, false)
          }
        },
        onError() {
          failing.add(column.departmentId)
          updateLive()
          void reload(column, true).then(() => {
            // The stream is still down even when the reload worked.
            if (!ended) failing.add(column.departmentId)
            updateLive()
          })
        },
        onReconnect: () => void reload(column, true),
      }),
    )
  }

  async function start() {
    try {
      config.value = await fetchDisplayConfig(token)
    } catch (error) {
      if (isApiError(error) && error.kind === 'refused' && error.status === 401) {
        end('revoked')
        return
      }
      reconnecting.value = true
      retry = setTimeout(() => void start(), 10_000)
      return
    }
    if (ended) return
    reconnecting.value = false
    for (const d of config.value.display.departments) {
      const column: HallColumn = {
        departmentId: d.department_id,
        name: d.name,
        room: d.room,
        rows: [],
        flashing: null,
      }
      columns.push(column)
    }
    for (const column of columns) {
      await reload(column, false)
      watch(column)
    }
  }

  void start()
  onBeforeUnmount(() => end('unmounted'))

  return { config, columns, reconnecting, revoked, speaking, speechKind: speech.kind }
}
