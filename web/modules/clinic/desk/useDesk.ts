import { computed, onScopeDispose, reactive, ref, shallowRef } from 'vue'
import { errorText } from '@/core/api/errors'
import { createLatest, isAbortError } from '@/core/api/latest'
import * as api from '../api'
import { useLabOrders } from '../orders/useLabOrders'
import { usePrescriptionSafety } from '../prescription/usePrescriptionSafety'
import type { OpdQueue } from '../queue/useOpdQueue'
import type { EarlierVisit, Problem, QueueRow, RxLine, SoapNote, VitalsTrend } from '../types'
import { clearDraft, loadDraft, saveDraft } from './note-drafts'
import { emptySoap, sameSoap, soapFromStored, typedHtml, type SoapField } from './soap'

export type Desk = ReturnType<typeof useDesk>

const MESSAGE_MS = 3000

/** A background load that failed leaves its panel empty; a cancelled one says nothing. */
function failedQuietly(error: unknown): null {
  if (!isAbortError(error)) console.warn('[Velkor] Failed to load part of the visit', error)
  return null
}
const emptyTrend = (): VitalsTrend => ({ labels: [], datasets: [] })

/**
 * The doctor's desk for one screen: the opened visit with its note, problems, history and vitals.
 * Every load and every late answer is tied to the visit it was made for, so a fast switch
 * between patients never shows or saves one patient's data on another's visit.
 */
export function useDesk(queue: OpdQueue) {
  // --- state
  const selectedVisit = ref<string | null>(null)
  const selectedRow = shallowRef<QueueRow | null>(null)
  const patientId = ref<string | null>(null)
  const soap = reactive<SoapNote>(emptySoap())
  /** What the server holds for the opened visit: the note is unsaved while it differs. */
  const savedSoap = ref<SoapNote>(emptySoap())
  /** An unsaved draft found for the opened visit, offered back to the doctor. */
  const draftOffer = ref<SoapNote | null>(null)
  const problems = ref<Problem[]>([])
  const history = ref<EarlierVisit[]>([])
  const trend = ref<VitalsTrend>(emptyTrend())
  /** The prescription being written; it stays on the desk and is emptied with the visit. */
  const prescription = ref<RxLine[]>([])
  /** Its safety check and its saving for the pharmacy. */
  const rxSafety = usePrescriptionSafety(patientId, selectedVisit, prescription)
  const loadingVisit = ref(false)
  const aiAvailable = ref(false)
  /** Whether the server can transcribe dictation (the scribe is offered only then). */
  const scribeAvailable = ref(false)
  const aiChecking = ref(true)
  const savingNotes = ref(false)
  const saveSuccess = ref('')
  const saveError = ref('')
  const completing = ref(false)
  /** The Labs tab: the catalogue and the opened visit's orders. */
  const labs = useLabOrders()
  const suggesting = ref(false)
  const latest = createLatest()
  /** The assistant's suggestion for the opened visit; another visit cancels it. */
  const suggestion = createLatest()
  let messageTimer: ReturnType<typeof setTimeout> | null = null

  // --- computed
  const unsaved = computed(() => selectedVisit.value !== null && !sameSoap(soap, savedSoap.value))

  // --- actions
  async function checkAssistant(): Promise<void> {
    try {
      const services = await api.checkAssistant()
      aiAvailable.value = services.available
      scribeAvailable.value = services.transcribe
    } catch {
      aiAvailable.value = false
    } finally {
      aiChecking.value = false
    }
  }

  function resetVisitData() {
    patientId.value = null
    Object.assign(soap, emptySoap())
    savedSoap.value = emptySoap()
    draftOffer.value = null
    problems.value = []
    history.value = []
    trend.value = emptyTrend()
    prescription.value = []
    rxSafety.reset()
    saveSuccess.value = ''
    saveError.value = ''
  }

  async function openVisit(row: QueueRow): Promise<void> {
    selectedRow.value = row
    selectedVisit.value = row.visit_id
    resetVisitData()
    const visitId = row.visit_id
    void labs.loadVisitOrders(visitId)
    suggestion.cancel()
    suggesting.value = false
    const ticket = latest.begin()
    loadingVisit.value = true
    try {
      let patient: string | null = null
      const note = await api.fetchVisitNote(visitId, ticket.signal).catch(failedQuietly)
      if (!ticket.current) return
      if (note) {
        const stored = soapFromStored(note)
        Object.assign(soap, stored)
        savedSoap.value = stored
        patient = note.patient_id ?? null
      }
      const draft = loadDraft(visitId)
      if (draft && !sameSoap(draft, savedSoap.value)) draftOffer.value = draft
      if (!patient) {
        patient = await api.fetchVisitPatient(visitId, ticket.signal).catch(failedQuietly)
        if (!ticket.current) return
      }
      if (!patient) return
      patientId.value = patient
      // Each panel takes its own answer; one that fails stays empty.
      await Promise.all(
        [
          api
            .fetchHistory(patient, ticket.signal)
            .then((v) => ticket.current && (history.value = v)),
          api
            .fetchProblems(patient, ticket.signal)
            .then((p) => ticket.current && (problems.value = p)),
          api
            .fetchVitalsTrend(patient, ticket.signal)
            .then((t) => ticket.current && (trend.value = t)),
        ].map((load) => load.catch(failedQuietly)),
      )
    } catch (error) {
      if (!isAbortError(error)) console.warn('[Velkor] Failed to load the visit', error)
    } finally {
      if (ticket.current) loadingVisit.value = false
    }
  }

  /** An edit in one of the note's editors; the draft follows every change. */
  function editField(field: SoapField, html: string): void {
    soap[field] = typedHtml(html)
    const visitId = selectedVisit.value
    if (!visitId) return
    if (sameSoap(soap, savedSoap.value)) clearDraft(visitId)
    else saveDraft(visitId, { ...soap })
    draftOffer.value = null
  }

  function restoreDraft(): void {
    if (!draftOffer.value) return
    Object.assign(soap, draftOffer.value)
    draftOffer.value = null
  }

  function discardDraft(): void {
    if (selectedVisit.value) clearDraft(selectedVisit.value)
    draftOffer.value = null
  }

  function flash(kind: 'success' | 'error', text: string) {
    saveSuccess.value = kind === 'success' ? text : ''
    saveError.value = kind === 'error' ? text : ''
    if (messageTimer) clearTimeout(messageTimer)
    messageTimer = setTimeout(() => {
      saveSuccess.value = ''
      saveError.value = ''
    }, MESSAGE_MS)
  }

  async function saveNotes(): Promise<void> {
    const visitId = selectedVisit.value
    if (!visitId || savingNotes.value) return
    const sent: SoapNote = { ...soap }
    const rxAiUsed = prescription.value.length > 0
    savingNotes.value = true
    saveSuccess.value = ''
    saveError.value = ''
    try {
      await api.saveNote({ visitId, ...sent, rxAiUsed })
      const draft = loadDraft(visitId)
      if (draft && sameSoap(draft, sent)) clearDraft(visitId)
      if (selectedVisit.value !== visitId) return
      savedSoap.value = sent
      flash('success', 'Notes saved successfully')
    } catch (error) {
      if (selectedVisit.value !== visitId) return
      flash(
        'error',
        errorText(error, 'Failed to save notes', { network: 'Network error saving notes' }),
      )
    } finally {
      savingNotes.value = false
    }
  }

  async function addProblem(code: string, description: string): Promise<boolean> {
    const patient = patientId.value
    const visitId = selectedVisit.value
    const icd10Code = code.trim()
    const text = description.trim()
    if (!patient || !icd10Code || !text) return false
    try {
      const problem = await api.addProblem(patient, { icd10Code, description: text })
      if (selectedVisit.value !== visitId) return false
      problems.value = [problem, ...problems.value]
      return true
    } catch (error) {
      console.warn('[Velkor] Failed to add the problem', error)
      return false
    }
  }

  async function removeProblem(problem: Problem): Promise<void> {
    try {
      await api.removeProblem(problem.id)
      problems.value = problems.value.filter((p) => p.id !== problem.id)
    } catch (error) {
      console.warn('[Velkor] Failed to remove the problem', error)
    }
  }

  function addRxLine(line: RxLine): void {
    prescription.value = [...prescription.value, line]
  }

  function removeRxLine(index: number): void {
    prescription.value = prescription.value.filter((_, i) => i !== index)
  }

  /** Appends the assistant's lines for the note as it stands, after the lines already there. */
  async function suggestRx(): Promise<void> {
    const visitId = selectedVisit.value
    if (!visitId || suggesting.value) return
    const ticket = suggestion.begin()
    suggesting.value = true
    try {
      const items = await api.suggestRx(
        { chiefComplaint: soap.subjective, diagnosis: soap.assessment },
        ticket.signal,
      )
      if (!ticket.current || selectedVisit.value !== visitId) return
      if (items.length > 0) prescription.value = [...prescription.value, ...items]
    } catch (error) {
      if (!isAbortError(error)) console.warn('[Velkor] AI Rx failed:', error)
    } finally {
      if (ticket.current) suggesting.value = false
    }
  }

  /** Completes the opened visit; unsaved changes are dropped only after the caller asked. */
  async function completeVisit(): Promise<boolean> {
    const visitId = selectedVisit.value
    if (!visitId || completing.value) return false
    completing.value = true
    try {
      if (!(await rxSafety.save())) {
        flash('error', rxSafety.error.value)
        return false
      }
      const done = await queue.completeVisit(visitId)
      if (done && selectedVisit.value === visitId) {
        clearDraft(visitId)
        latest.cancel()
        selectedVisit.value = null
        selectedRow.value = null
        resetVisitData()
        void labs.loadVisitOrders(null)
      }
      return done
    } finally {
      completing.value = false
    }
  }

  onScopeDispose(() => {
    latest.cancel()
    suggestion.cancel()
    if (messageTimer) clearTimeout(messageTimer)
  })

  return {
    selectedVisit,
    selectedRow,
    patientId,
    soap,
    draftOffer,
    problems,
    history,
    trend,
    prescription,
    rxSafety,
    loadingVisit,
    aiAvailable,
    scribeAvailable,
    aiChecking,
    savingNotes,
    saveSuccess,
    saveError,
    completing,
    labs,
    suggesting,
    unsaved,
    checkAssistant,
    openVisit,
    editField,
    restoreDraft,
    discardDraft,
    saveNotes,
    addProblem,
    removeProblem,
    addRxLine,
    removeRxLine,
    suggestRx,
    completeVisit,
  }
}
