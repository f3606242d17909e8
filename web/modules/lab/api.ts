/**
 * The laboratory's calls to the Hospital server, one function per endpoint. Each returns the
 * typed record it promises or throws core's ApiError (refused, network, unreadable). Screens turn
 * errors into text with `errorText` from `@/core/api/errors`.
 */
import { apiFetch, apiJson, dataOf, jsonBody } from '@/core/api/client'
import { ApiError, refusalOf } from '@/core/api/errors'
import { isAbortError } from '@/core/api/latest'
import type {
  Accessioned,
  CatalogTest,
  LabFigures,
  LabSample,
  PayerPrice,
  PendingOrder,
  QcRun,
  QcRunBody,
  ResultBody,
  TestForm,
} from './types'

const id = encodeURIComponent
const isList = (data: unknown) => Array.isArray(data)

/** `data` as a list; absent counts as empty, anything else but a list is unreadable. */
function listData<T>(body: unknown): T[] {
  const data = (body as { data?: unknown } | null)?.data
  if (data === undefined || data === null) return []
  if (!Array.isArray(data)) throw new ApiError('unreadable', 200)
  return data as T[]
}

// --- catalogue

export async function fetchCatalog(signal?: AbortSignal): Promise<CatalogTest[]> {
  return listData(await apiJson('/zodoza/catalog', { signal }))
}

export async function saveTest(form: TestForm): Promise<void> {
  if (form.id === '') await apiJson('/zodoza/catalog', jsonBody('POST', form))
  else await apiJson(`/zodoza/catalog/${id(form.id)}`, jsonBody('PUT', form))
}

/** The stored payer prices; a success without `data` is unreadable (never taken as none). */
export async function fetchPrices(testId: string): Promise<PayerPrice[]> {
  return dataOf(await apiJson(`/zodoza/catalog/${id(testId)}/prices`), isList)
}

export async function savePrices(testId: string, prices: PayerPrice[]): Promise<void> {
  await apiJson(`/zodoza/catalog/${id(testId)}/prices`, jsonBody('PUT', { prices }))
}

// --- orders and accession

export async function fetchPendingOrders(): Promise<PendingOrder[]> {
  return listData(await apiJson('/zodoza/orders/pending-accession'))
}

export async function accessionSample(orderId: string, sampleType: string): Promise<Accessioned> {
  const body = await apiJson<Partial<Accessioned>>(
    `/zodoza/orders/${id(orderId)}/accession`,
    jsonBody('POST', { sampleType }),
  )
  if (typeof body?.barcode !== 'string' || body.barcode === '') {
    throw new ApiError('unreadable', 200)
  }
  return body as Accessioned
}

// --- results and sign-off

export async function fetchWorklist(): Promise<LabSample[]> {
  return listData(await apiJson('/zodoza/results/worklist'))
}

export async function saveResult(
  sampleId: string,
  testId: string,
  body: ResultBody,
): Promise<string> {
  const answer = await apiJson<{ abnormalFlag?: unknown }>(
    `/zodoza/results/${id(sampleId)}/${id(testId)}`,
    jsonBody('POST', body),
  )
  return typeof answer?.abnormalFlag === 'string' ? answer.abnormalFlag : ''
}

export async function signOff(sampleId: string): Promise<void> {
  await apiJson(`/zodoza/results/signoff/${id(sampleId)}`, jsonBody('POST', {}))
}

const PDF_MAGIC = '%PDF-'

/**
 * The report PDF, fetched with the bearer header. Anything but a PDF (by type and by its first
 * bytes) is refused as unreadable, so an error page is never opened as a report.
 */
export async function fetchReportPdf(sampleId: string): Promise<Blob> {
  let response: Response
  try {
    response = await apiFetch(`/zodoza/pdf/${id(sampleId)}`)
  } catch (error) {
    if (isAbortError(error)) throw error
    throw new ApiError('network', 0)
  }
  if (!response.ok) throw await refusalOf(response)
  const type = response.headers.get('Content-Type') ?? ''
  const blob = await response.blob()
  const head = new TextDecoder().decode(await blob.slice(0, PDF_MAGIC.length).arrayBuffer())
  if (!type.startsWith('application/pdf') || head !== PDF_MAGIC) {
    throw new ApiError('unreadable', response.status)
  }
  return blob
}

// --- workspace

export async function fetchFigures(signal?: AbortSignal): Promise<LabFigures> {
  return dataOf(await apiJson('/zodoza/dashboard/figures', { signal }))
}

export async function fetchRecentSamples(signal?: AbortSignal): Promise<LabSample[]> {
  return listData(await apiJson('/zodoza/samples/recent', { signal }))
}

// --- quality control

export async function fetchQcRuns(): Promise<QcRun[]> {
  return listData(await apiJson('/zodoza/qc'))
}

export async function saveQcRun(run: QcRunBody): Promise<void> {
  await apiJson('/zodoza/qc', jsonBody('POST', run))
}
