import { computed, onScopeDispose, ref, shallowRef } from 'vue'
import { watchStream } from '@/core/api/event-stream'
import { useAuthStore } from '@/core/auth/store'
import { createLatest, isAbortError } from '@/core/api/latest'
import { keepUnchanged } from '@/core/lists/keep-unchanged'
import * as api from '../api'
import type { Department, QueueEvent, QueueRow } from '../types'
import {
  keepLiveRows,
  nextWaiting,
  pickDefaultDepartment,
  RELOAD_ACTIONS,
  waitEstimates,
} from './queue-rules'

export type OpdQueue = ReturnType<typeof useOpdQueue>

/**
 * One department's live queue for a host screen (the board, each desk). Screens watching the
 * same department share one event stream (core's watchStream); every relevant event, every
 * successful action and every reconnection reloads the rows, keeping the unchanged ones as they
 * were so that only what changed redraws. Failures are silent: the rows stay.
 */
export function useOpdQueue() {
  // --- state
  const departments = ref<Department[]>([])
  const selectedDept = ref('')
  const queuePatients = shallowRef<QueueRow[]>([])
  /** 'loading' until the department's first answer; 'failed' while its last load failed. */
  const queueState = ref<'loading' | 'ready' | 'failed'>('loading')
  /** Visits of earlier days left unfinished: kept off today's board, counted apart. */
  const earlierUnfinished = ref(0)
  const loadingDepts = ref(true)
  /** The token "Call Next Patient" called last: its card offers the desk at once. */
  const lastCalled = ref<string | null>(null)
  /** The token or visit id whose action is running: its buttons are busy. */
  const busyId = ref<string | null>(null)
  let stopStream: (() => void) | null = null
  const latest = createLatest()

  // --- computed
  const deptOptions = computed(() => departments.value.map((d) => ({ value: d.id, label: d.name })))
  const estimates = computed(() => waitEstimates(queuePatients.value))
  const canCallNext = computed(() => nextWaiting(queuePatients.value) !== undefined)

  // --- actions
  async function fetchQueue(): Promise<void> {
    const dept = selectedDept.value
    if (!dept) return
    const ticket = latest.begin()
    try {
      const { rows, earlierUnfinished: earlier } = await api.fetchQueue(dept, ticket.signal)
      if (!ticket.current) return
      // Unchanged rows stay the same objects: only the cards of changed tokens redraw.
      queuePatients.value = keepUnchanged(
        queuePatients.value,
        keepLiveRows(rows),
        (r) => r.token_id,
      )
      earlierUnfinished.value = earlier
      queueState.value = 'ready'
    } catch (error) {
      if (isAbortError(error) || !ticket.current) return
      console.warn('[Velkor] Failed to load the OPD queue', error)
      queueState.value = 'failed'
    }
  }

  function closeStream() {
    stopStream?.()
    stopStream = null
  }

  function setupRealtime(): void {
    closeStream()
    if (!selectedDept.value || !useAuthStore().token) return
    stopStream = watchStream(api.queueStreamPath(selectedDept.value), {
      onEvent(_type, data) {
        if (RELOAD_ACTIONS.has((data as QueueEvent | null)?.action ?? '')) void fetchQueue()
      },
      // Reloading at once also renews a lapsed session, so the reopened stream carries the
      // current token.
      onError: () => void fetchQueue(),
      onReconnect: () => void fetchQueue(),
    })
  }

  async function fetchDepartments(options: { connect?: boolean } = {}): Promise<void> {
    loadingDepts.value = true
    try {
      departments.value = await api.fetchDepartments()
    } catch (error) {
      console.warn('[Velkor] Failed to load departments', error)
      queueState.value = 'failed'
    } finally {
      loadingDepts.value = false
    }
    if (!selectedDept.value) selectedDept.value = pickDefaultDepartment(departments.value)
    if (!selectedDept.value && queueState.value === 'loading') queueState.value = 'ready'
    if (options.connect !== false && selectedDept.value) {
      setupRealtime()
      await fetchQueue()
    }
  }

  async function onDeptChange(departmentId: string): Promise<void> {
    selectedDept.value = departmentId
    queuePatients.value = []
    earlierUnfinished.value = 0
    queueState.value = 'loading'
    setupRealtime()
    await fetchQueue()
  }

  /** Runs one action at a time per row; a success reloads the queue. */
  async function act(key: string, request: () => Promise<void>): Promise<boolean> {
    if (busyId.value !== null) return false
    busyId.value = key
    try {
      await request()
      void fetchQueue()
      return true
    } catch (error) {
      console.warn('[Velkor] Queue action failed', error)
      return false
    } finally {
      busyId.value = null
    }
  }

  async function callNext(): Promise<boolean> {
    const row = nextWaiting(queuePatients.value)
    if (!row) return false
    const called = await act(row.token_id, () => api.callToken(row.token_id))
    if (called) lastCalled.value = row.token_id
    return called
  }
  const markMissed = (row: QueueRow) => act(row.token_id, () => api.markTokenMissed(row.token_id))
  const togglePriority = (row: QueueRow) =>
    act(row.token_id, () => api.setTokenPriority(row.token_id, !row.is_priority))
  const cancelVisit = (row: QueueRow) =>
    act(row.visit_id, () => api.setVisitStatus(row.visit_id, 'CANCELLED'))
  const completeVisit = (visitId: string) =>
    act(visitId, () => api.setVisitStatus(visitId, 'COMPLETED'))

  function dispose() {
    closeStream()
    latest.cancel()
  }
  onScopeDispose(dispose)

  return {
    departments,
    selectedDept,
    queuePatients,
    queueState,
    earlierUnfinished,
    loadingDepts,
    busyId,
    lastCalled,
    deptOptions,
    estimates,
    canCallNext,
    fetchDepartments,
    fetchQueue,
    setupRealtime,
    onDeptChange,
    callNext,
    markMissed,
    togglePriority,
    cancelVisit,
    completeVisit,
    dispose,
  }
}
