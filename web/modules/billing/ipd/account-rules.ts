// What an in-patient account offers in each status, and the ledger's screen-side filters.
// Free of Vue so the whole state table is tested alone; the server checks every rule again.
import { toLocalDateString } from '@/core/format/dates'
import { parseMoney } from '@/core/format/format'
import type { Role } from '@/core/auth/types'
import type {
  AccountStatus,
  ChargeItem,
  IpdAccount,
  IpdCharge,
  ManualChargeRequest,
} from '../types'

export interface AccountActions {
  addCharge: boolean
  recordAdvance: boolean
  finalize: boolean
  deleteCharge: boolean
  reverseCharge: boolean
  cancelAdvance: boolean
  duePayment: boolean
  refund: boolean
  print: boolean
}

const NONE: AccountActions = {
  addCharge: false,
  recordAdvance: false,
  finalize: false,
  deleteCharge: false,
  reverseCharge: false,
  cancelAdvance: false,
  duePayment: false,
  refund: false,
  print: false,
}

export function accountActions(
  status: AccountStatus | undefined,
  role: Role | null,
): AccountActions {
  const admin = role === 'ADMIN'
  switch (status) {
    case 'DRAFT':
      return { ...NONE, addCharge: true, recordAdvance: true, finalize: true, deleteCharge: true }
    case 'OPEN':
      return {
        ...NONE,
        addCharge: true,
        recordAdvance: true,
        finalize: true,
        reverseCharge: true,
        cancelAdvance: true,
      }
    case 'FINAL':
    case 'PARTIAL_PAID':
      return { ...NONE, duePayment: true, refund: admin, print: true }
    case 'SETTLED':
      return { ...NONE, refund: admin, print: true }
    default:
      return NONE
  }
}

export type BadgeSeverity = 'warn' | 'info' | 'default' | 'success' | 'danger'

export function statusSeverity(status: AccountStatus | undefined): BadgeSeverity {
  switch (status) {
    case 'DRAFT':
    case 'OPEN':
      return 'warn'
    case 'FINAL':
      return 'info'
    case 'SETTLED':
      return 'success'
    case 'CANCELLED':
      return 'danger'
    default:
      return 'default'
  }
}

/** Post-final figures are shown from finalisation on. */
export function isFinalised(status: AccountStatus | undefined): boolean {
  return status === 'FINAL' || status === 'PARTIAL_PAID' || status === 'SETTLED'
}

/** A line may be reversed once, when positive and not itself a reversal. */
export function reversible(charge: IpdCharge): boolean {
  return (
    charge.source !== 'REVERSAL' &&
    charge.is_reversed !== true &&
    parseMoney(charge.total_price) > 0
  )
}

export function isNegativeLine(charge: IpdCharge): boolean {
  return charge.source === 'REVERSAL' || parseMoney(charge.total_price) < 0
}

/** The local calendar day of an instant sent by the server (its own date part for a bare date). */
export function localDay(value: string | null | undefined): string {
  if (!value) return ''
  if (/^\d{4}-\d{2}-\d{2}$/.test(value)) return value
  const at = new Date(value)
  return Number.isNaN(at.getTime()) ? value.slice(0, 10) : toLocalDateString(at)
}

/**
 * The facility day a ledger line belongs to, as the server names it; the workstation's day of the
 * instant only for a server that names none (a rent day sent as a date is that date anywhere).
 */
export function chargeDay(charge: IpdCharge): string {
  return charge.business_date || localDay(charge.charge_date)
}

export function chargesOn(charges: readonly IpdCharge[], date: string): IpdCharge[] {
  return date === '' ? [...charges] : charges.filter((charge) => chargeDay(charge) === date)
}

export interface ManualChargeForm {
  itemId: string
  quantity: number | null
  overridePrice: number | null
  description: string
}

export function freshChargeForm(): ManualChargeForm {
  return { itemId: '', quantity: 1, overridePrice: null, description: '' }
}

/** The manual charge request: catalogue price and name unless overridden (a price of 0 counts). */
export function chargeRequest(
  form: ManualChargeForm,
  catalog: readonly ChargeItem[],
): ManualChargeRequest {
  const request: ManualChargeRequest = {
    item_id: form.itemId,
    quantity: form.quantity ?? 1,
    custom_price: form.overridePrice,
    custom_description: form.description,
  }
  const item = catalog.find((entry) => entry.id === form.itemId)
  if (item) {
    request.charge_type = item.charge_type
    request.description = item.item_name
    request.unit_price = parseMoney(item.default_price)
  }
  if (form.overridePrice !== null && form.overridePrice !== undefined) {
    request.unit_price = form.overridePrice
  }
  if (form.description.trim() !== '') request.description = form.description.trim()
  return request
}

export interface AccountFilter {
  status: string
  search: string
  date: string
}

/** The accounts list's filters; an account without admission or names simply does not match. */
export function filterAccounts(
  accounts: readonly IpdAccount[],
  filter: AccountFilter,
): IpdAccount[] {
  const needle = filter.search.trim().toLowerCase()
  return accounts.filter((account) => {
    if (filter.status !== 'ALL' && account.status !== filter.status) return false
    if (needle !== '') {
      const patient = account.admission?.patient
      const fields = [
        patient?.first_name,
        patient?.last_name,
        patient?.mrn,
        account.invoice_number,
        account.admission?.admission_number,
      ]
      if (
        !fields.some((field) =>
          String(field ?? '')
            .toLowerCase()
            .includes(needle),
        )
      )
        return false
    }
    return (
      filter.date === '' || (account.business_date || localDay(account.created_at)) === filter.date
    )
  })
}
