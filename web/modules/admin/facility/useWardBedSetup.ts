import { ref } from 'vue'
import { errorText } from '@/core/api/errors'
import { useAuthStore } from '@/core/auth/store'
import { createLatest } from '@/core/api/latest'
import { parseMoney } from '@/core/format/format'
import { fetchBeds, fetchBedTypes, fetchWards, fetchWardTypes, saveBed, saveWard } from '../api'
import type { Bed, TypeMasterEntry, Ward } from '../types'
import { bulkBedNumbers, bulkFormValid, runSequentially, type BulkForm } from './bulk-beds'

export const BULK_FAILURE_TEXT = 'Failed generating some beds. Numbers might be duplicate.'

/** The ward and bed screen's state; the three dialogs share one saving flag. */
export function useWardBedSetup() {
  const auth = useAuthStore()
  const latestBeds = createLatest()

  // --- state
  const wardTypes = ref<TypeMasterEntry[]>([])
  const bedTypes = ref<TypeMasterEntry[]>([])
  const wards = ref<Ward[]>([])
  const beds = ref<Bed[]>([])
  const selectedWard = ref<Ward | null>(null)
  const loadingWards = ref(false)
  const loadingBeds = ref(false)
  const saving = ref(false)
  const error = ref('')
  const success = ref('')

  // --- actions
  async function loadMasters(): Promise<void> {
    try {
      const [w, b] = await Promise.all([fetchWardTypes(), fetchBedTypes()])
      wardTypes.value = w
      bedTypes.value = b
    } catch (e) {
      error.value = errorText(e, 'Failed to load reference masters')
    }
  }

  async function loadWards(): Promise<void> {
    loadingWards.value = true
    try {
      wards.value = await fetchWards(auth.facilityId)
    } catch (e) {
      error.value = errorText(e, 'Failed to load wards')
    } finally {
      loadingWards.value = false
    }
  }

  async function loadBeds(): Promise<void> {
    const ward = selectedWard.value
    if (!ward) return
    const ticket = latestBeds.begin()
    loadingBeds.value = true
    try {
      const list = await fetchBeds(auth.facilityId, ward.id)
      if (ticket.current) beds.value = list
    } catch (e) {
      if (ticket.current) error.value = errorText(e, 'Failed to load beds for ward')
    } finally {
      if (ticket.current) loadingBeds.value = false
    }
  }

  async function selectWard(ward: Ward): Promise<void> {
    selectedWard.value = ward
    await loadBeds()
  }

  async function open(): Promise<void> {
    await loadMasters()
    await loadWards()
  }

  /** True when saved (the dialog closes). */
  async function submitWard(draft: Partial<Ward>): Promise<boolean> {
    saving.value = true
    error.value = ''
    try {
      await saveWard(draft, auth.facilityId)
      success.value = `Ward ${draft.id ? 'updated' : 'created'} successfully`
      await loadWards()
      return true
    } catch (e) {
      error.value = errorText(e, 'Failed to save ward', { network: 'Error saving ward' })
      return false
    } finally {
      saving.value = false
    }
  }

  async function submitBed(draft: Partial<Bed>): Promise<boolean> {
    const ward = selectedWard.value
    if (!ward) return false
    saving.value = true
    error.value = ''
    try {
      await saveBed({ ...draft, facility_id: auth.facilityId, ward_id: ward.id })
      success.value = `Bed ${draft.id ? 'updated' : 'created'} successfully`
      await loadBeds()
      return true
    } catch (e) {
      error.value = errorText(e, 'Failed to save bed', { network: 'Error saving bed' })
      return false
    } finally {
      saving.value = false
    }
  }

  /** Beds one after another; the first refusal stops the run and keeps the dialog open. */
  async function generateBeds(form: BulkForm): Promise<boolean> {
    const ward = selectedWard.value
    if (!ward || !bulkFormValid(form)) return false
    saving.value = true
    error.value = ''
    try {
      const numbers = bulkBedNumbers(form.prefix, form.start!, form.count!)
      const outcome = await runSequentially(numbers, (bed_number) =>
        saveBed({
          bed_number,
          bed_type: form.bed_type ?? '',
          daily_rent: form.daily_rent ?? 0,
          status: 'AVAILABLE',
          is_active: true,
          facility_id: auth.facilityId,
          ward_id: ward.id,
        }),
      )
      if (outcome.failure !== null) {
        error.value = `${BULK_FAILURE_TEXT} ${errorText(outcome.failure, '')}`.trim()
        if (outcome.created > 0) await loadBeds()
        return false
      }
      success.value = `Successfully generated ${numbers.length} beds`
      await loadBeds()
      return true
    } finally {
      saving.value = false
    }
  }

  function typeName(list: readonly TypeMasterEntry[], code: string): string {
    return list.find((t) => t.code === code)?.name ?? code
  }

  function bedForEdit(bed: Bed): Bed {
    return { ...bed, daily_rent: parseMoney(bed.daily_rent) }
  }

  return {
    wardTypes,
    bedTypes,
    wards,
    beds,
    selectedWard,
    loadingWards,
    loadingBeds,
    saving,
    error,
    success,
    open,
    selectWard,
    submitWard,
    submitBed,
    generateBeds,
    typeName,
    bedForEdit,
  }
}

export type WardBedSetupState = ReturnType<typeof useWardBedSetup>
