/**
 * The laboratory's calls to the Hospital server, one function per endpoint. Each returns the
 * typed record it promises or throws core's ApiError (refused, network, unreadable). Screens turn
 * errors into text with `errorText` from `@/core/api/errors`.
 */
import { apiJson, apiResponse, dataOf, jsonBody, listOf } from '@/core/api/client'
import { ApiError } from '@/core/api/errors'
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

// --- catalogue

export async function fetchCatalog(signal?: AbortSignal): Promise<CatalogTest[]> {
  return listOf(await apiJson('/zodoza/catalog', { signal }), 'data')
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
  return listOf(await apiJson('/zodoza/orders/pending-accession'), 'data')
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
  return listOf(await apiJson('/zodoza/results/worklist'), 'data')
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
  const response = await apiResponse(`/zodoza/pdf/${id(sampleId)}`)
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
  return listOf(await apiJson('/zodoza/samples/recent', { signal }), 'data')
}

// --- quality control

export async function fetchQcRuns(): Promise<QcRun[]> {
  return listOf(await apiJson('/zodoza/qc'), 'data')
}

export async function saveQcRun(run: QcRunBody): Promise<void> {
  await apiJson('/zodoza/qc', jsonBody('POST', run))
}
