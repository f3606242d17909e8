/** The discharge workflow's calls to the Hospital server, over the one request core. */
import { apiJson, apiResponse, jsonBody } from '@/core/api/client'
import type { DischargeAccount, DischargeType, PaymentMode, StoredSummary } from './discharge-flow'

const id = encodeURIComponent
const discharge = (admissionId: string, path: string) =>
  `/zuruvav/discharge/${id(admissionId)}/${path}`

/** The admission's account, or null when it has none. */
export async function fetchDischargeAccount(admissionId: string): Promise<DischargeAccount | null> {
  const body = await apiJson<{ invoice?: DischargeAccount | null }>(
    `/zuruvav/billing/${id(admissionId)}`,
  )
  const invoice = body?.invoice
  return invoice && typeof invoice === 'object' ? invoice : null
}

export async function fetchSummary(admissionId: string): Promise<StoredSummary | null> {
  const body = await apiJson<StoredSummary>(discharge(admissionId, 'summary'))
  return body && typeof body === 'object' ? body : null
}

export async function settleAccount(
  admissionId: string,
  payment: { payment_mode: PaymentMode; reference_number: string },
): Promise<void> {
  await apiJson(`/zuruvav/billing/${id(admissionId)}/finalize`, jsonBody('POST', payment))
}

export async function saveSummary(
  admissionId: string,
  body: Record<string, unknown>,
): Promise<void> {
  await apiJson(discharge(admissionId, 'summary'), jsonBody('PUT', body))
}

export async function initiateDischarge(admissionId: string, type: DischargeType): Promise<void> {
  await apiJson(discharge(admissionId, 'initiate'), jsonBody('POST', { discharge_type: type }))
}

export async function finalizeSummary(admissionId: string): Promise<StoredSummary> {
  return apiJson<StoredSummary>(discharge(admissionId, 'summary/finalize'), { method: 'POST' })
}

/** The finalised summary PDF, fetched with the bearer header (never a token in an address). */
export async function fetchSummaryPdf(admissionId: string): Promise<Blob> {
  const response = await apiResponse(discharge(admissionId, 'summary/pdf'))
  return response.blob()
}
