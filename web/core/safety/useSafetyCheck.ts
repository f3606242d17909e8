import { computed, ref, shallowRef, watch } from 'vue'
import { errorText } from '@/core/api/errors'
import { checkDrugs, refusedAlerts, type CheckOptions } from './api'
import { alertKey, overrideFor, safetyGate } from './safety-rules'
import type { SafetyAlert, SafetyContext } from './types'

/**
 * The safety check of a screen where drugs meet a patient: re-run whenever the patient or the
 * drugs change, with the acknowledgements and the override reason the screen collects. A write
 * the server refused for a contraindication puts the server's alerts here too.
 */
export function useSafetyCheck(
  context: SafetyContext,
  patientId: () => string | null | undefined,
  drugIds: () => readonly string[],
  options: () => Omit<CheckOptions, 'signal'> = () => ({}),
) {
  // --- state
  const alerts = shallowRef<SafetyAlert[]>([])
  const tableVersion = ref('')
  const acknowledged = ref<Set<string>>(new Set())
  const reason = ref('')
  const checking = ref(false)
  const error = ref('')
  let running: AbortController | null = null

  // --- computed
  const gate = computed(() => safetyGate(alerts.value, acknowledged.value, reason.value))
  const hasContraindication = computed(() =>
    alerts.value.some((alert) => alert.severity === 'CONTRAINDICATED'),
  )

  // --- actions
  async function run(): Promise<void> {
    running?.abort()
    const patient = patientId()
    const ids = [...drugIds()]
    if (!patient || ids.length === 0) {
      alerts.value = []
      error.value = ''
      return
    }
    const controller = new AbortController()
    running = controller
    checking.value = true
    try {
      const answer = await checkDrugs(patient, ids, context, {
        ...options(),
        signal: controller.signal,
      })
      alerts.value = answer.alerts
      tableVersion.value = answer.tableVersion
      error.value = ''
    } catch (failure) {
      if (controller.signal.aborted) return
      error.value = errorText(failure, 'The safety check could not run.')
      console.warn('[Velkor] Safety check failed', failure)
    } finally {
      if (running === controller) {
        running = null
        checking.value = false
      }
    }
  }

  function acknowledge(alert: SafetyAlert, yes = true): void {
    const next = new Set(acknowledged.value)
    if (yes) next.add(alertKey(alert))
    else next.delete(alertKey(alert))
    acknowledged.value = next
  }

  /** Takes the alerts of a refused write; true when it was refused for safety. */
  function applyRefusal(failure: unknown): boolean {
    const refused = refusedAlerts(failure)
    if (refused.length === 0) return false
    alerts.value = refused
    return true
  }

  /** The `safetyOverride` member of the write's body, when a contraindication is let through. */
  function override(): { reason: string } | undefined {
    return overrideFor(alerts.value, reason.value)
  }

  function reset(): void {
    acknowledged.value = new Set()
    reason.value = ''
  }

  watch(
    () => [patientId(), drugIds().join(',')],
    () => void run(),
    { immediate: true },
  )

  return {
    alerts,
    tableVersion,
    acknowledged,
    reason,
    checking,
    error,
    gate,
    hasContraindication,
    run,
    acknowledge,
    applyRefusal,
    override,
    reset,
  }
}

export type SafetyCheck = ReturnType<typeof useSafetyCheck>
