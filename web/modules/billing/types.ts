// The billing desk's records as the Hospital server sends them. Amounts arrive as numbers or
// decimal texts (`Money`); screens read them only through core's money helpers.

export type Money = number | string | null | undefined

// --- outpatient invoices

export interface InvoiceLine {
  description: string
  /** A cleared field is null and counts as 0. */
  quantity: number | null
  unitPrice: number | null
}

export interface InvoiceRequest {
  visitId: string
  items: InvoiceLine[]
  discountAmount: number | null
  taxAmount: number | null
}

export type InvoiceStatus = 'PENDING' | 'PAID' | 'REFUNDED' | 'CANCELLED' | (string & {})

/** One invoice as the list gives it; further fields are kept and passed to the receipt. */
export interface Invoice {
  id: string
  invoice_number: string
  created_at: string
  /** The facility day it was raised (YYYY-MM-DD). */
  business_date?: string
  first_name: string
  last_name: string
  mrn: string
  total_amount: Money
  status: InvoiceStatus
  payment_method: string | null
  amount_paid: Money
  /** What was handed back: the payment, once refunded. */
  amount_refunded?: Money
  refunded_at?: string | null
  /** The invoice's lines: in the single-invoice answer, not in the list. */
  items?: InvoiceLine[]
  [key: string]: unknown
}

/** An invoice of the visit that stands (not refunded or cancelled), as the prefill names it. */
export interface BilledInvoice {
  id: string
  invoice_number: string
  status: string
  total_amount: Money
}

/** What a visit still has to bill, and the invoices that already bill it. */
export interface Prefill {
  items: InvoiceLine[]
  existing: BilledInvoice[]
}

export interface BillableVisit {
  id: string
  first_name: string
  last_name: string
  mrn: string
  created_at: string
}

export interface ZReportRow {
  status: string
  payment_method: string | null
  total_invoices: number
  total_revenue: Money
}

// --- in-patient accounts

export type AccountStatus =
  'DRAFT' | 'OPEN' | 'FINAL' | 'PARTIAL_PAID' | 'SETTLED' | 'CANCELLED' | (string & {})

export interface AccountAdmission {
  admission_number?: string | null
  ward?: { name?: string | null } | null
  patient?: { first_name?: string | null; last_name?: string | null; mrn?: string | null } | null
}

export interface IpdAccount {
  id: string
  invoice_number: string
  admission_id: string
  admission?: AccountAdmission | null
  status: AccountStatus
  created_at: string
  /** The facility day the account was opened (YYYY-MM-DD). */
  business_date?: string
  total_charges?: Money
  total_advance?: Money
  total_discounts?: Money
  tpa_amount?: Money
  net_payable?: Money
  amount_paid?: Money
}

export interface IpdCharge {
  id: string
  /** An instant, or for a rent line the facility day it charges (YYYY-MM-DD). */
  charge_date: string
  /** The facility day the line belongs to (YYYY-MM-DD). */
  business_date?: string
  description: string
  quantity: number
  total_price: Money
  source: string
  /** A REVERSAL line already points at it. */
  is_reversed?: boolean
}

export interface IpdAdvance {
  id: string
  created_at: string
  receipt_number: string
  payment_mode: string
  amount: Money
  is_cancelled: boolean
}

export interface IpdDuePayment {
  created_at: string
  receipt_number: string
  payment_mode: string
  amount: Money
}

export interface IpdRefund {
  created_at: string
  refund_number: string
  refund_mode: string
  reason: string
  refund_amount: Money
}

export interface AccountDetail {
  invoice: IpdAccount | null
  charges: IpdCharge[]
  advances: IpdAdvance[]
  due_payments: IpdDuePayment[]
  refunds: IpdRefund[]
}

export interface ChargeItem {
  id: string
  item_name: string
  charge_type: string
  default_price: Money
}

export interface ManualChargeRequest {
  item_id: string
  quantity: number
  custom_price: number | null
  custom_description: string
  charge_type?: string
  description?: string
  unit_price?: number | null
}

export type PaymentMode = 'CASH' | 'CARD' | 'UPI' | 'BANK'

export interface AdvanceRequest {
  amount: number
  payment_mode: PaymentMode
  reference: string
}
export interface DuePaymentRequest {
  amount: number
  payment_mode: PaymentMode
  reference_number: string
}
export interface RefundRequest {
  refund_amount: number
  refund_mode: PaymentMode
  reason: string
}
export interface FinalizeRequest {
  discount_amount: number
  tpa_amount: number
}

// --- walk-in lab billing

export type PayerType = 'GENERAL' | 'CORPORATE' | 'INSURANCE' | 'GOVT_SCHEME'
export type WalkinPayment = 'CASH' | 'CARD' | 'UPI'

export interface WalkinTest {
  id: string
  test_code: string
  test_name: string
  price: Money
}

export interface Estimate {
  tests: { id: string; test_name: string; price: Money }[]
  totalAmount: Money
}

export interface QuickPatient {
  first_name: string
  last_name: string
  dob: string
  phone: string
  gender: 'M' | 'F' | 'O'
}

export interface RegisteredPatient {
  id: string
  first_name: string
  last_name: string
}

// --- collection reports

export interface CollectionRow {
  receipt_number: string
  type: string
  first_name: string
  last_name: string
  mrn: string
  payment_mode: string
  amount: Money
}

export interface DailyCollection {
  date: string | null
  ipd: CollectionRow[]
  opd: CollectionRow[]
}

export interface LabCollection {
  /** The facility days the figures cover, as the server read the request. */
  from?: string
  to?: string
  total_orders: number
  total_collected: Money
  refund_count: number
  total_refunded: Money
  breakdown: { payment_method: string; count: number; amount: Money }[]
  by_payer: { payer_type: string; count: number; amount: Money }[]
}
