import { computed, inject, provide, reactive, ref, type InjectionKey } from 'vue'
import { errorText, fieldErrors } from '@/core/api/errors'
import { createLatest, isAbortError } from '@/core/api/latest'
import * as api from '../api'
import { sameSelection } from '../billing-rules'
import type { Estimate, PayerType, QuickPatient, WalkinPayment, WalkinTest } from '../types'

// The walk-in counter: choose or register a patient, tick tests, price them for the payer, take
// the payment and place the order in one step.
export function useWalkin() {
  // --- state
  const patientId = ref('')
  const patientName = ref('')
  const catalog = ref<WalkinTest[]>([])
  const catalogLoading = ref(false)
  const selected = ref<string[]>([])
  const estimate = ref<Estimate | null>(null)
  const estimating = ref(false)
  const payerType = ref<PayerType>('GENERAL')
  const paymentMethod = ref<WalkinPayment>('CASH')
  const ordering = ref(false)
  const orderMessage = ref('')
  const orderError = ref('')
  const invoiceNumber = ref('')
  const registering = ref(false)
  const registerError = ref('')
  /** The server's reasons per field of the quick form, shown at each field. */
  const registerFieldErrors = ref<Record<string, string>>({})
  const quick = reactive<QuickPatient>({
    first_name: '',
    last_name: '',
    dob: '',
    phone: '',
    gender: 'M',
  })
  const latest = createLatest()

  // --- computed
  const hasEstimate = computed(() => (estimate.value?.tests.length ?? 0) > 0)
  /** Only a settled estimate for the ticked tests may be charged. */
  const canOrder = computed(
    () =>
      patientId.value !== '' && selected.value.length > 0 && hasEstimate.value && !estimating.value,
  )

  // --- actions
  async function loadCatalog() {
    catalogLoading.value = true
    try {
      catalog.value = await api.fetchLabCatalog()
    } catch (e) {
      console.error('[Velkor] Failed to load the lab catalog', e)
    } finally {
      catalogLoading.value = false
    }
  }

  function choosePatient(patient: {
    id: string
    first_name: string | null
    last_name: string | null
  }) {
    patientId.value = patient.id
    patientName.value = `${patient.first_name ?? ''} ${patient.last_name ?? ''}`.trim()
    void loadCatalog()
  }

  async function register(): Promise<boolean> {
    registerError.value = ''
    registerFieldErrors.value = {}
    if (quick.first_name.trim() === '' || quick.last_name.trim() === '') {
      registerError.value = 'First name and last name are required.'
      return false
    }
    registering.value = true
    try {
      const patient = await api.registerWalkin({
        ...quick,
        first_name: quick.first_name.trim(),
        last_name: quick.last_name.trim(),
        phone: quick.phone.trim(),
      })
      choosePatient(patient)
      Object.assign(quick, { first_name: '', last_name: '', dob: '', phone: '', gender: 'M' })
      return true
    } catch (e) {
      registerFieldErrors.value = fieldErrors(e)
      registerError.value = errorText(e, 'Registration failed.', {
        network: 'Network error during registration.',
      })
      return false
    } finally {
      registering.value = false
    }
  }

  // Each change prices the whole selection; only the answer to the newest request is applied, and
  // a refused or unanswered request leaves no estimate to charge.
  async function reprice() {
    const ticket = latest.begin()
    estimating.value = true
    try {
      const answer = await api.fetchEstimate([...selected.value], payerType.value, ticket.signal)
      if (ticket.current) estimate.value = answer
    } catch (e) {
      if (isAbortError(e) || !ticket.current) return
      estimate.value = null
      console.error('[Velkor] Failed to price the tests', e)
    } finally {
      if (ticket.current) estimating.value = false
    }
  }

  function select(ids: string[]) {
    if (sameSelection(ids, selected.value)) return
    selected.value = [...ids]
    void reprice()
  }

  function setPayer(payer: PayerType) {
    payerType.value = payer
    void reprice()
  }

  async function order() {
    if (!canOrder.value || ordering.value) return
    orderMessage.value = ''
    orderError.value = ''
    invoiceNumber.value = ''
    ordering.value = true
    try {
      invoiceNumber.value = await api.placeWalkinOrder({
        patientId: patientId.value,
        testIds: [...selected.value],
        paymentMethod: paymentMethod.value,
        payerType: payerType.value,
      })
      orderMessage.value = 'Order placed and invoice generated successfully.'
      latest.cancel()
      estimating.value = false
      selected.value = []
      estimate.value = null
    } catch (e) {
      orderError.value = errorText(e, 'Failed to place order', {
        network: 'Network error while placing order',
      })
    } finally {
      ordering.value = false
    }
  }

  return {
    patientId,
    patientName,
    catalog,
    catalogLoading,
    selected,
    estimate,
    estimating,
    payerType,
    paymentMethod,
    ordering,
    orderMessage,
    orderError,
    invoiceNumber,
    registering,
    registerError,
    registerFieldErrors,
    quick,
    hasEstimate,
    canOrder,
    choosePatient,
    register,
    select,
    setPayer,
    order,
    dispose: () => latest.cancel(),
  }
}

export type Walkin = ReturnType<typeof useWalkin>

const walkinKey: InjectionKey<Walkin> = Symbol('walkin')

/** The screen shares its one counter with its three cards. */
export function provideWalkin(): Walkin {
  const walkin = useWalkin()
  provide(walkinKey, walkin)
  return walkin
}

export function useWalkinCounter(): Walkin {
  const walkin = inject(walkinKey)
  if (!walkin) throw new Error('The walk-in cards need the walk-in screen')
  return walkin
}
