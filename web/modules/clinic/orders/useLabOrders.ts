import { onScopeDispose, ref } from 'vue'
import { errorText } from '@/core/api/errors'
import { createLatest, isAbortError } from '@/core/api/latest'
import * as api from '../api'
import type { CatalogTest } from '../types'

export type LabOrders = ReturnType<typeof useLabOrders>

const MESSAGE_MS = 3000

/**
 * The desk's lab orders: the catalogue (loaded once per desk), the opened visit's tests already
 * on order, and the tests picked for the next order. Answers about a visit apply only while that
 * visit is still the one open.
 */
export function useLabOrders() {
  // --- state
  const catalogTests = ref<CatalogTest[]>([])
  const selectedTests = ref<string[]>([])
  const orderedTestIds = ref<Set<string>>(new Set())
  const orderingLabs = ref(false)
  const labOrderSuccess = ref('')
  const labOrderError = ref('')
  /** The visit whose orders are shown. */
  const visitId = ref<string | null>(null)
  const latest = createLatest()
  let messageTimer: ReturnType<typeof setTimeout> | null = null

  // --- actions
  async function fetchCatalog(): Promise<void> {
    try {
      catalogTests.value = await api.fetchLabCatalog()
    } catch (error) {
      // The grid keeps saying the catalogue is loading.
      console.warn('[Velkor] Failed to load the lab catalog', error)
    }
  }

  function clearMessages() {
    labOrderSuccess.value = ''
    labOrderError.value = ''
    if (messageTimer) clearTimeout(messageTimer)
    messageTimer = null
  }

  function flash(kind: 'success' | 'error', text: string) {
    clearMessages()
    if (kind === 'success') labOrderSuccess.value = text
    else labOrderError.value = text
    messageTimer = setTimeout(clearMessages, MESSAGE_MS)
  }

  async function loadVisitOrders(visit: string | null): Promise<void> {
    visitId.value = visit
    orderedTestIds.value = new Set()
    selectedTests.value = []
    clearMessages()
    const ticket = latest.begin()
    if (!visit) return
    try {
      const ids = await api.fetchVisitTestIds(visit, ticket.signal)
      if (ticket.current) orderedTestIds.value = new Set([...orderedTestIds.value, ...ids])
    } catch (error) {
      if (!isAbortError(error)) console.warn('[Velkor] Failed to load the visit orders', error)
    }
  }

  function toggleTest(testId: string): void {
    if (orderedTestIds.value.has(testId)) return
    selectedTests.value = selectedTests.value.includes(testId)
      ? selectedTests.value.filter((t) => t !== testId)
      : [...selectedTests.value, testId]
  }

  async function placeLabOrder(patientId: string | null): Promise<void> {
    const visit = visitId.value
    const picked = [...selectedTests.value]
    if (!patientId || !visit || picked.length === 0 || orderingLabs.value) return
    orderingLabs.value = true
    clearMessages()
    try {
      const skipped = await api.placeLabOrder({ patientId, visitId: visit, testIds: picked })
      if (visitId.value !== visit) return
      selectedTests.value = []
      if (skipped.length > 0 && skipped.length === picked.length) {
        flash('error', 'Tests were already ordered.')
      } else {
        orderedTestIds.value = new Set([...orderedTestIds.value, ...picked])
        flash('success', 'Lab order placed successfully')
      }
    } catch (error) {
      if (visitId.value !== visit) return
      flash(
        'error',
        errorText(error, 'Failed to place lab order', {
          network: 'Network error placing lab order',
          unreadable: 'Network error placing lab order',
        }),
      )
    } finally {
      orderingLabs.value = false
    }
  }

  onScopeDispose(() => {
    latest.cancel()
    if (messageTimer) clearTimeout(messageTimer)
  })

  return {
    catalogTests,
    selectedTests,
    orderedTestIds,
    orderingLabs,
    labOrderSuccess,
    labOrderError,
    visitId,
    fetchCatalog,
    loadVisitOrders,
    toggleTest,
    placeLabOrder,
  }
}
