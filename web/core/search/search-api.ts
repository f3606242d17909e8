/**
 * The shared search fields' calls to the Hospital server: the patient picker and the drug search.
 * Each returns the rows or throws core's ApiError; a call given a `signal` rejects with an
 * AbortError when cancelled.
 */
import { apiJson, listOf } from '@/core/api/client'
import type { DrugRecord, PatientSummary } from './types'

/** The patient picker's rows: `{ data: [...] }` or a bare list. */
export async function searchPickerPatients(
  q: string,
  signal?: AbortSignal,
): Promise<PatientSummary[]> {
  const path = `/zirirave/patients/search?q=${encodeURIComponent(q)}&limit=10`
  return listOf<PatientSummary>(await apiJson(path, { signal }), 'data')
}

/**
 * The drug search field's query: `q` (the text as typed) and `limit` 10, joined with "&" when
 * the endpoint already carries a query.
 */
export function drugSearchPath(endpoint: string, text: string): string {
  const query = `q=${encodeURIComponent(text)}&limit=10`
  return `${endpoint}${endpoint.includes('?') ? '&' : '?'}${query}`
}

/** The answer's `data`, or the answer itself when it is a bare list. */
export async function searchDrugRecords(
  endpoint: string,
  text: string,
  signal?: AbortSignal,
): Promise<DrugRecord[]> {
  return listOf<DrugRecord>(await apiJson(drugSearchPath(endpoint, text), { signal }), 'data')
}
