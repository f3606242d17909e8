// Records of the pharmacy as the Hospital server sends them. Amounts may arrive as numbers or
// decimal texts: read them with parseMoney before any arithmetic.

export type ScheduleClass = 'OTC' | 'H' | 'H1' | 'X' | 'GENERAL'

export const SCHEDULE_OPTIONS: ReadonlyArray<{ value: ScheduleClass; label: string }> = [
  { value: 'OTC', label: 'OTC' },
  { value: 'H', label: 'Schedule H' },
  { value: 'H1', label: 'Schedule H1' },
  { value: 'X', label: 'Schedule X' },
  { value: 'GENERAL', label: 'General' },
]

export type { DrugRecord } from '@/core/search/types'

export interface DrugFields {
  name: string
  generic_name: string
  schedule: ScheduleClass
  is_active: boolean
}

export interface StockBatch {
  id: string
  drug_catalog_id: string
  drug_name: string
  generic_name: string
  batch_number: string
  expiry_date: string
  schedule_class: string | null
  quantity_in_stock: number
  reorder_level: number
  unit_price: number | string
  location_bin?: string | null
}

export interface AddStockBody {
  drugCatalogId: string
  batchNumber: string
  expiryDate: string
  quantity: number
  unitPrice: number
  locationBin?: string
  reorderLevel: 10
}

/** The batches with the facility's calendar day (YYYY-MM-DD) they are judged by. */
export interface Stock {
  batches: StockBatch[]
  today: string
}

export interface StockAlerts {
  expiring: StockBatch[]
  low_stock: StockBatch[]
  expiring_within_30_days?: number
  out_of_stock_drugs?: number
  /** The facility's calendar day the lists were computed for. */
  today: string
}

export interface DispensedItem {
  inventory_id: string
  drug_name: string
  quantity: number
  returned_quantity?: number
  /** Units of this line that may still come back, as the server counts them. */
  returnable?: number
  unit_price: number | string
  schedule_class?: string
  batch_number?: string
}

export interface DispenseRecord {
  id: string
  patient_id: string | null
  patient_name: string
  mrn: string | null
  doctor_name: string | null
  total_amount: number | string
  dispensed_by?: string
  created_at: string
  items: DispensedItem[]
}

export interface DispenseBody {
  patientId?: string
  walkinName?: string
  walkinDoctorName?: string
  /** The pending prescription the sale fills. */
  prescriptionId?: string
  /** The reason that lets a contraindicated line through. */
  safetyOverride?: { reason: string }
  items: Array<{
    inventoryId: string
    quantity: number
    unitPrice: number
    drugName: string
    scheduleClass?: string
  }>
}

export interface ReturnBody {
  patientId?: string
  reason: string
  items: Array<{ inventoryId: string; quantity: number; unitPrice: number; drugName: string }>
}

export interface RegisterEntry {
  id?: string
  dispensed_at: string
  drug_name: string
  schedule_class: string
  patient_name: string
  doctor_name: string | null
  quantity: number
  batch_number?: string
}

export interface ScheduleRegister {
  entries: RegisterEntry[]
  /** The facility's calendar day, which names the export. */
  today: string
}

export interface Supplier {
  id: string
  name: string
  phone?: string | null
  email?: string | null
  gst_number?: string | null
  address?: string | null
  is_active: boolean
}

export interface SupplierFields {
  name: string
  phone: string
  address: string
  email: string
  gst_number: string
}

export interface PurchaseOrder {
  id: string
  created_at: string
  po_number: string
  supplier_name: string
  total_amount: number | string
  status: string
}

export interface PurchaseOrderLine {
  po_item_id: string
  drug_name: string
  quantity_ordered: number
  quantity_received: number
}

export interface NewPurchaseOrderBody {
  supplierName: string
  supplierId: string
  poNumber: string
  items: Array<{ drugCatalogId: string; quantity: number; unitPrice: number }>
}

export interface ReceiveLineBody {
  poItemId: string
  batchNumber: string
  expiryDate: string
  quantityReceived: number
}

/** A line of a desk prescription as the pharmacy receives it. */
export interface PrescriptionLine {
  line_no: number
  drug_id: string | null
  drug_name: string
  dosage: string
  frequency: string
  duration: string
  instructions: string
  /** Units to hand over, when frequency × duration gave them; null: asked at the counter. */
  quantity: number | null
  dispensed: number
  remaining: number | null
  done: boolean
}

export interface Prescription {
  id: string
  /** PENDING, PARTIAL (some dispensed, the rest still pending), DISPENSED, CANCELLED */
  status: string
  patient_id: string
  patient_name: string
  mrn: string
  visit_id: string | null
  doctor_name: string
  created_at: string
  items: PrescriptionLine[]
}
