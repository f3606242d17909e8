import { ref, type Ref } from 'vue'
import { errorText } from '@/core/api/errors'
import { useSafetyCheck } from '@/core/safety/useSafetyCheck'
import { savePrescription } from '../api'
import type { RxLine } from '../types'

/** The catalogue drug of a line, when it was chosen from the formulary. */
export function lineDrugId(line: RxLine): string | undefined {
  return typeof line.drugId === 'string' && line.drugId !== '' ? line.drugId : undefined
}

/**
 * The prescription's safety check as lines are added, and its saving for the pharmacy ("Print
 * Rx", "Complete Visit"): a contraindicated line needs an override reason, a major alert an
 * acknowledgement, before the prescription leaves the desk.
 */
export function usePrescriptionSafety(
  patientId: Ref<string | null>,
  visitId: Ref<string | null>,
  lines: Ref<RxLine[]>,
) {
  const check = useSafetyCheck(
    'PRESCRIBING',
    () => patientId.value,
    () => lines.value.map(lineDrugId).filter((id): id is string => id !== undefined),
    () => ({ visitId: visitId.value ?? undefined }),
  )
  const saving = ref(false)
  const error = ref('')

  /** Saves the prescription as the pharmacy's pending one; false when it could not go. */
  async function save(): Promise<boolean> {
    const visit = visitId.value
    if (!visit || lines.value.length === 0) return true
    error.value = ''
    if (!check.gate.value.clear) {
      error.value = check.gate.value.needsReason
        ? 'A contraindicated drug needs an override reason before the prescription can go.'
        : 'Acknowledge the major alerts before the prescription can go.'
      return false
    }
    saving.value = true
    try {
      await savePrescription({
        visitId: visit,
        items: lines.value.map((line) => ({
          drugId: lineDrugId(line),
          drugName: line.drugName,
          dosage: line.dosage,
          frequency: line.frequency,
          duration: line.duration,
          instructions: line.instructions,
        })),
        safetyOverride: check.override(),
      })
      return true
    } catch (failure) {
      if (check.applyRefusal(failure)) {
        error.value =
          'A contraindicated drug needs an override reason before the prescription can go.'
      } else {
        error.value = errorText(failure, 'The prescription could not be sent to the pharmacy.')
      }
      return false
    } finally {
      saving.value = false
    }
  }

  function reset(): void {
    check.reset()
    error.value = ''
  }

  return { check, saving, error, save, reset }
}

export type PrescriptionSafety = ReturnType<typeof usePrescriptionSafety>
