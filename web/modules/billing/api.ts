/**
 * The billing desk's calls to the Hospital server, one function per endpoint. Each returns the
 * typed record it promises or throws core's ApiError (refused, network, unreadable); screens turn
 * errors into text with `errorText`.
 */
import { apiJson, createBody, dataOf, jsonBody, listOf } from '@/core/api/client'
import { ApiError } from '@/core/api/errors'
import type {
  AccountDetail,
  AdvanceRequest,
  BillableVisit,
  BilledInvoice,
  ChargeItem,
  DailyCollection,
  DuePaymentRequest,
  Estimate,
  FinalizeRequest,
  Invoice,
  InvoiceLine,
  InvoiceRequest,
  IpdAccount,
  LabCollection,
  ManualChargeRequest,
  PayerType,
  Prefill,
  QuickPatient,
  RefundRequest,
  RegisteredPatient,
  WalkinPayment,
  WalkinTest,
  ZReportRow,
} from './types'

const id = encodeURIComponent

// --- outpatient invoices

export interface InvoiceQuery {
  search: string
  status: string
}

export async function fetchInvoices(query: InvoiceQuery, signal?: AbortSignal): Promise<Invoice[]> {
  const params = new URLSearchParams({ limit: '50' })
  if (query.search !== '') params.set('search', query.search)
  if (query.status !== '') params.set('status', query.status)
  return listOf(await apiJson(`/billing/invoices?${params.toString()}`, { signal }), 'data')
}

/** One invoice with its lines (`items`): what its receipt prints. */
export async function fetchInvoice(invoiceId: string): Promise<Invoice> {
  return dataOf<Invoice>(
    await apiJson(`/billing/invoices/${id(invoiceId)}`),
    (data) => typeof data === 'object' && data !== null && !Array.isArray(data),
  )
}

export async function fetchVisits(): Promise<BillableVisit[]> {
  return listOf(await apiJson('/opd/visits'), 'data')
}

export async function fetchPrefill(visitId: string, signal?: AbortSignal): Promise<Prefill> {
  const body = await apiJson(`/billing/invoices/prefill/${id(visitId)}`, { signal })
  return {
    items: listOf<InvoiceLine>(body, 'items'),
    existing: listOf<BilledInvoice>(body, 'existing_invoices'),
  }
}

export async function createInvoice(request: InvoiceRequest): Promise<Invoice> {
  return dataOf<Invoice>(await apiJson('/billing/invoices', createBody('POST', request)))
}

export async function payInvoice(invoiceId: string, paymentMethod: 'CASH' | 'UPI'): Promise<void> {
  await apiJson(`/billing/invoices/${id(invoiceId)}/pay`, createBody('PATCH', { paymentMethod }))
}

export async function refundInvoice(invoiceId: string): Promise<void> {
  await apiJson(`/billing/invoices/${id(invoiceId)}/refund`, createBody('POST', {}))
}

export async function fetchZReport(): Promise<ZReportRow[]> {
  return listOf(await apiJson('/billing/invoices/summary'), 'summary')
}

// --- in-patient accounts

export async function fetchAccounts(date: string): Promise<IpdAccount[]> {
  const query = date === '' ? '' : `?date=${id(date)}`
  return listOf(await apiJson(`/zuruvav/billing${query}`), 'invoices')
}

export async function fetchAccount(
  admissionId: string,
  date: string,
  signal?: AbortSignal,
): Promise<AccountDetail> {
  const query = date === '' ? '' : `?date=${id(date)}`
  const body = await apiJson(`/zuruvav/billing/${id(admissionId)}${query}`, { signal })
  const invoice = (body as { invoice?: unknown } | null)?.invoice
  if (invoice !== undefined && invoice !== null && typeof invoice !== 'object') {
    throw new ApiError('unreadable', 200)
  }
  return {
    invoice: (invoice ?? null) as IpdAccount | null,
    charges: listOf(body, 'charges'),
    advances: listOf(body, 'advances'),
    due_payments: listOf(body, 'due_payments'),
    refunds: listOf(body, 'refunds'),
  }
}

export async function fetchChargeCatalog(): Promise<ChargeItem[]> {
  return listOf(await apiJson('/zuruvav/billing/catalog'), 'catalog')
}

const account = (admissionId: string, rest: string) => `/zuruvav/billing/${id(admissionId)}${rest}`

export async function addCharge(admissionId: string, request: ManualChargeRequest): Promise<void> {
  await apiJson(account(admissionId, '/charges'), jsonBody('POST', request))
}

export async function deleteCharge(admissionId: string, chargeId: string): Promise<void> {
  await apiJson(account(admissionId, `/charges/${id(chargeId)}`), { method: 'DELETE' })
}

export async function reverseCharge(admissionId: string, chargeId: string): Promise<void> {
  await apiJson(account(admissionId, `/charges/${id(chargeId)}/reverse`), jsonBody('POST', {}))
}

export async function recordAdvance(admissionId: string, request: AdvanceRequest): Promise<void> {
  await apiJson(account(admissionId, '/advance'), createBody('POST', request))
}

export async function cancelAdvance(
  admissionId: string,
  advanceId: string,
  reason: string,
): Promise<void> {
  await apiJson(
    account(admissionId, `/advance/${id(advanceId)}/cancel`),
    jsonBody('PATCH', { reason }),
  )
}

export async function finalizeAccount(
  admissionId: string,
  request: FinalizeRequest,
): Promise<void> {
  await apiJson(account(admissionId, '/finalize'), jsonBody('POST', request))
}

export async function recordDuePayment(
  admissionId: string,
  request: DuePaymentRequest,
): Promise<void> {
  await apiJson(account(admissionId, '/due-payment'), createBody('POST', request))
}

export async function issueRefund(admissionId: string, request: RefundRequest): Promise<void> {
  await apiJson(account(admissionId, '/refund'), createBody('POST', request))
}

// --- walk-in lab billing

export async function fetchLabCatalog(): Promise<WalkinTest[]> {
  return listOf(await apiJson('/zodoza/catalog'), 'data')
}

export async function registerWalkin(patient: QuickPatient): Promise<RegisteredPatient> {
  const body = await apiJson<Partial<RegisteredPatient> | null>(
    '/api/v1/patients',
    createBody('POST', patient),
  )
  if (typeof body?.id !== 'string') throw new ApiError('unreadable', 201)
  return body as RegisteredPatient
}

export async function fetchEstimate(
  testIds: string[],
  payerType: PayerType,
  signal?: AbortSignal,
): Promise<Estimate> {
  const body = await apiJson<Partial<Estimate> | null>('/zodoza/walkin/estimate', {
    ...jsonBody('POST', { testIds, payerType }),
    signal,
  })
  return { tests: listOf(body, 'tests'), totalAmount: body?.totalAmount ?? 0 }
}

export interface WalkinOrder {
  patientId: string
  testIds: string[]
  paymentMethod: WalkinPayment
  payerType: PayerType
}

export async function placeWalkinOrder(order: WalkinOrder): Promise<string> {
  const body = await apiJson<{ invoiceNumber?: unknown } | null>(
    '/zodoza/walkin/order',
    createBody('POST', order),
  )
  if (typeof body?.invoiceNumber !== 'string') throw new ApiError('unreadable', 201)
  return body.invoiceNumber
}

// --- collection reports

export async function fetchDailyCollection(
  date: string,
  signal?: AbortSignal,
): Promise<DailyCollection> {
  const body = await apiJson<{ date?: unknown } | null>(
    `/zuruvav/billing/reports/daily-collection?date=${id(date)}`,
    { signal },
  )
  return {
    date: typeof body?.date === 'string' ? body.date : null,
    ipd: listOf(body, 'ipd'),
    opd: listOf(body, 'opd'),
  }
}

export async function fetchLabCollection(
  from: string,
  to: string,
  payerType: PayerType,
  signal?: AbortSignal,
): Promise<LabCollection> {
  const params = new URLSearchParams({ from, to, payer_type: payerType })
  const body = await apiJson<Partial<LabCollection> | null>(
    `/zodoza/reports/collection?${params.toString()}`,
    { signal },
  )
  if (body === null || typeof body !== 'object') throw new ApiError('unreadable', 200)
  return {
    from: typeof body.from === 'string' ? body.from : undefined,
    to: typeof body.to === 'string' ? body.to : undefined,
    total_orders: typeof body.total_orders === 'number' ? body.total_orders : 0,
    total_collected: body.total_collected ?? 0,
    refund_count: typeof body.refund_count === 'number' ? body.refund_count : 0,
    total_refunded: body.total_refunded ?? 0,
    breakdown: listOf(body, 'breakdown'),
    by_payer: listOf(body, 'by_payer'),
  }
}
