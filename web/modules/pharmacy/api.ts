/**
 * The pharmacy's calls to the Hospital server, one function per endpoint. Each returns the typed
 * record it promises or throws core's ApiError (refused, network, unreadable); screens turn
 * errors into text with `errorText` from `@/core/api/errors`.
 */
import { apiJson, createBody, dataOf, jsonBody, listOf } from '@/core/api/client'
import { todayLocal } from '@/core/format/dates'
import type {
  AddStockBody,
  DispenseBody,
  DispenseRecord,
  DrugFields,
  DrugRecord,
  NewPurchaseOrderBody,
  Prescription,
  PurchaseOrder,
  PurchaseOrderLine,
  ReceiveLineBody,
  RegisterEntry,
  ReturnBody,
  ScheduleRegister,
  Stock,
  StockAlerts,
  StockBatch,
  Supplier,
  SupplierFields,
} from './types'

const id = encodeURIComponent
const isList = (data: unknown) => Array.isArray(data)

/**
 * The facility's calendar day that the stock answers carry (`facility_today`): expiry is judged
 * by it, not by the workstation's calendar, which may be a day behind or ahead. The
 * workstation's day only when a server sends none.
 */
function facilityDay(body: unknown): string {
  const day = (body as { facility_today?: unknown } | null)?.facility_today
  return typeof day === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(day) ? day : todayLocal()
}

// --- drug search and catalogue

export async function fetchDrugCatalog(): Promise<DrugRecord[]> {
  return listOf<DrugRecord>(await apiJson('/api/v1/drug-catalog?_limit=100'), 'data')
}

export async function saveDrug(drugId: string | null, fields: DrugFields): Promise<void> {
  if (drugId) await apiJson(`/api/v1/drug-catalog/${id(drugId)}`, jsonBody('PATCH', fields))
  else await apiJson('/api/v1/drug-catalog', jsonBody('POST', fields))
}

// --- inventory and alerts

export async function fetchInventory(signal?: AbortSignal): Promise<Stock> {
  const body = await apiJson('/zirirave/inventory', { signal })
  return { batches: dataOf<StockBatch[]>(body, isList), today: facilityDay(body) }
}

export async function addStock(body: AddStockBody): Promise<void> {
  await apiJson('/zirirave/inventory', jsonBody('POST', body))
}

export async function fetchAlerts(signal?: AbortSignal): Promise<StockAlerts> {
  const body = await apiJson('/zirirave/alerts/expiry', { signal })
  const data = dataOf<Partial<StockAlerts>>(body, (d) => typeof d === 'object' && d !== null)
  return {
    ...data,
    expiring: Array.isArray(data.expiring) ? data.expiring : [],
    low_stock: Array.isArray(data.low_stock) ? data.low_stock : [],
    today: facilityDay(body),
  }
}

// --- dispensing, returns, register

/** The new dispense record's id ("Log ID"). */
export async function dispense(body: DispenseBody): Promise<string> {
  const answer = await apiJson<{ dispenseId?: unknown }>(
    '/zirirave/dispense',
    createBody('POST', body),
  )
  return typeof answer?.dispenseId === 'string' ? answer.dispenseId : ''
}

/** A patient's dispense records, newest first; without a patient, the facility's recent sales. */
export async function fetchDispenses(
  patientId?: string,
  signal?: AbortSignal,
): Promise<DispenseRecord[]> {
  const path = patientId ? `/zirirave/dispense?patientId=${id(patientId)}` : '/zirirave/dispense'
  const body = await apiJson<{ data?: unknown }>(path, { signal })
  return Array.isArray(body?.data) ? (body.data as DispenseRecord[]) : []
}

export async function processReturn(body: ReturnBody): Promise<void> {
  await apiJson('/zirirave/returns', createBody('POST', body))
}

export async function fetchScheduleRegister(signal?: AbortSignal): Promise<ScheduleRegister> {
  const body = await apiJson('/zirirave/schedule-register', { signal })
  return { entries: dataOf<RegisterEntry[]>(body, isList), today: facilityDay(body) }
}

// --- suppliers and purchase orders

export async function fetchSuppliers(includeInactive = false): Promise<Supplier[]> {
  const path = includeInactive ? '/zirirave/suppliers?include_inactive=true' : '/zirirave/suppliers'
  return dataOf(await apiJson(path), isList)
}

export async function saveSupplier(supplierId: string | null, fields: SupplierFields) {
  if (supplierId) await apiJson(`/zirirave/suppliers/${id(supplierId)}`, jsonBody('PUT', fields))
  else await apiJson('/zirirave/suppliers', jsonBody('POST', fields))
}

export async function setSupplierActive(supplierId: string, isActive: boolean): Promise<void> {
  await apiJson(`/zirirave/suppliers/${id(supplierId)}`, jsonBody('PATCH', { is_active: isActive }))
}

export async function fetchPurchaseOrders(): Promise<PurchaseOrder[]> {
  return dataOf(await apiJson('/zirirave/purchase'), isList)
}

export async function createPurchaseOrder(body: NewPurchaseOrderBody): Promise<void> {
  await apiJson('/zirirave/purchase', jsonBody('POST', body))
}

export async function fetchPurchaseOrderLines(poId: string): Promise<PurchaseOrderLine[]> {
  const data = dataOf<{ items?: unknown }>(
    await apiJson(`/zirirave/purchase/${id(poId)}`),
    (d) => typeof d === 'object' && d !== null && Array.isArray((d as { items?: unknown }).items),
  )
  return data.items as PurchaseOrderLine[]
}

export async function receivePurchaseOrder(poId: string, lines: ReceiveLineBody[]): Promise<void> {
  await apiJson(`/zirirave/purchase/${id(poId)}/receive`, createBody('PATCH', { lines }))
}

// --- prescriptions from the desk

/** What is still to dispense (pending and partly dispensed), newest first. */
export async function fetchPendingPrescriptions(signal?: AbortSignal): Promise<Prescription[]> {
  return dataOf(await apiJson('/zirirave/prescriptions?status=PENDING', { signal }), isList)
}

export async function fetchPrescription(rxId: string, signal?: AbortSignal): Promise<Prescription> {
  return dataOf(
    await apiJson(`/zirirave/prescriptions/${id(rxId)}`, { signal }),
    (d) => typeof d === 'object' && d !== null && Array.isArray((d as Prescription).items),
  )
}
