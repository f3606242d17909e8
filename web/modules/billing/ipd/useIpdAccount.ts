import { defineStore, getActivePinia } from 'pinia'
import { computed, ref, type ComputedRef } from 'vue'
import { createLatest, isAbortError, type Latest } from '@/core/api/latest'
import { useAuthStore } from '@/core/auth/store'
import * as api from '../api'
import type {
  AccountDetail,
  AdvanceRequest,
  ChargeItem,
  DuePaymentRequest,
  FinalizeRequest,
  IpdCharge,
  ManualChargeRequest,
  RefundRequest,
} from '../types'
import { accountActions, chargesOn, type AccountActions } from './account-rules'

// One admission's account, shared by the ledger and the summary wherever they are mounted (the
// census's Billing tab, the billing desk's account tab): both read and reload the same state.

interface AccountState {
  detail: AccountDetail | null
  loading: boolean
  loaded: boolean
  catalog: ChargeItem[]
  catalogLoaded: boolean
  /** The ledger's date: filters the shown charges at once and the next load's request. */
  date: string
  users: number
  latest: Latest
}

const storeId = (admissionId: string) => `billingIpdAccount/${admissionId}`

/** The account's state: a store per admission, ended when its last user releases it. */
function useAccountStore(admissionId: string) {
  return defineStore(storeId(admissionId), () => {
    // --- state
    const detail = ref<AccountDetail | null>(null)
    const loading = ref(false)
    const loaded = ref(false)
    const catalog = ref<ChargeItem[]>([])
    const catalogLoaded = ref(false)
    const date = ref('')
    const users = ref(0)
    const latest = createLatest()

    return { detail, loading, loaded, catalog, catalogLoaded, date, users, latest }
  })()
}

export interface IpdAccountHandle {
  state: AccountState
  shownCharges: ComputedRef<IpdCharge[]>
  actions: ComputedRef<AccountActions>
  load(): Promise<void>
  loadCatalog(): Promise<void>
  setDate(date: string): void
  addCharge(request: ManualChargeRequest): Promise<void>
  deleteCharge(chargeId: string): Promise<void>
  reverseCharge(chargeId: string): Promise<void>
  recordAdvance(request: AdvanceRequest): Promise<void>
  cancelAdvance(advanceId: string, reason: string): Promise<void>
  finalize(request: FinalizeRequest): Promise<void>
  duePayment(request: DuePaymentRequest): Promise<void>
  refund(request: RefundRequest): Promise<void>
  release(): void
}

export function useIpdAccount(admissionId: string): IpdAccountHandle {
  const state: AccountState = useAccountStore(admissionId)
  state.users++
  const auth = useAuthStore()

  const shownCharges = computed(() => chargesOn(state.detail?.charges ?? [], state.date))
  const actions = computed(() => accountActions(state.detail?.invoice?.status, auth.role))

  // A failed load leaves the account shown as it was.
  async function load() {
    const ticket = state.latest.begin()
    state.loading = true
    try {
      const detail = await api.fetchAccount(admissionId, state.date, ticket.signal)
      if (ticket.current) state.detail = detail
    } catch (e) {
      if (!isAbortError(e)) console.error('[Velkor] Failed to load the billing account', e)
    } finally {
      if (ticket.current) {
        state.loading = false
        state.loaded = true
      }
    }
  }

  async function loadCatalog() {
    if (state.catalogLoaded) return
    try {
      state.catalog = await api.fetchChargeCatalog()
      state.catalogLoaded = true
    } catch (e) {
      console.error('[Velkor] Failed to load the charge catalog', e)
    }
  }

  // Every action reloads the account once the server has accepted it; a refusal reaches the
  // caller, whose dialog stays open with the server's error.
  async function then(write: Promise<void>) {
    await write
    await load()
  }

  return {
    state,
    shownCharges,
    actions,
    load,
    loadCatalog,
    setDate(date: string) {
      state.date = date
      void load()
    },
    addCharge: (request) => then(api.addCharge(admissionId, request)),
    deleteCharge: (chargeId) => then(api.deleteCharge(admissionId, chargeId)),
    reverseCharge: (chargeId) => then(api.reverseCharge(admissionId, chargeId)),
    recordAdvance: (request) => then(api.recordAdvance(admissionId, request)),
    cancelAdvance: (advanceId, reason) => then(api.cancelAdvance(admissionId, advanceId, reason)),
    finalize: (request) => then(api.finalizeAccount(admissionId, request)),
    duePayment: (request) => then(api.recordDuePayment(admissionId, request)),
    refund: (request) => then(api.issueRefund(admissionId, request)),
    release() {
      state.users--
      if (state.users <= 0) {
        state.latest.cancel()
        const store = useAccountStore(admissionId)
        store.$dispose()
        delete getActivePinia()?.state.value[storeId(admissionId)]
      }
    },
  }
}
