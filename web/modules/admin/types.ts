import type { Role } from '@/core/auth/types'

// The records of the administration screens, as the Hospital server sends them.

export interface StaffUser {
  id: string
  name: string
  email: string | null
  role: Role
  is_active: boolean
  /** Rupees; null when not set. */
  opd_fee?: number | string | null
}

export interface StaffUserEdit {
  name: string
  email: string
  role: Role
  is_active: boolean
}

export interface AuditEntry {
  id?: string
  created_at: string
  user_id: string | null
  action: string
  entity_type: string
  entity_id?: string | null
  details?: unknown
  /** Whose account or which item changed ("Asha Rao <asha@example.in>"), when the entry names it. */
  subject?: string | null
}

export type FieldSection =
  'core' | 'contact' | 'identity' | 'insurance' | 'marketing' | 'additional'

export interface FieldSetting {
  field_key: string
  section: FieldSection | string
  is_visible: boolean
  is_required: boolean
  display_order: number
}

export interface Facility {
  id: string
  name: string
  type: string
  address: string | null
}

export interface Department {
  id: string
  facility_id: string
  name: string
  specialty: string | null
  is_active: boolean
}

export interface TypeMasterEntry {
  code: string
  name: string
}

export interface Ward {
  id: string
  facility_id: string
  name: string
  ward_type: string
  floor: string | null
  building: string | null
  is_active: boolean
  total_beds?: number
}

export type BedStatus = 'AVAILABLE' | 'OCCUPIED' | 'CLEANING' | 'MAINTENANCE' | 'RESERVED'

export interface Bed {
  id: string
  facility_id: string
  ward_id: string
  bed_number: string
  bed_type: string
  daily_rent: number | string
  status: BedStatus
  is_active: boolean
}

export type ChargeType = 'PROCEDURE' | 'CONSULTATION' | 'NURSING' | 'MISC'

export interface ChargeItem {
  id: string
  item_code: string
  item_name: string
  charge_type: ChargeType
  default_price: number | string
  is_active: boolean
}

export interface ReferralDoctor {
  id: string
  name: string
  qualification: string | null
  specialty: string | null
  clinic_name: string | null
  address: string | null
  phone: string | null
  email: string | null
  is_active: boolean
}

export type ChargeCategory = 'IPD' | 'OPD' | 'LAB'

export interface ReferralRate {
  id: string
  charge_category: ChargeCategory
  commission_pct: number
  effective_from: string
}

export type PaymentMode = 'CASH' | 'CHEQUE' | 'NEFT' | 'UPI'
export type VoucherStatus = 'PENDING' | 'PAID'

export interface ReferralVoucher {
  id: string
  voucher_number: string
  referral_doctor_id: string
  doctor_name: string
  period_from: string
  period_to: string
  gross_referral_value: number | string
  commission_amount: number | string
  payment_mode: PaymentMode
  status: VoucherStatus
}

export interface VoucherDraft {
  referral_doctor_id: string
  period_from: string
  period_to: string
  gross_referral_value: number
  commission_amount: number
  payment_mode: PaymentMode
}

export interface ReferralSummaryRow {
  doctor_name: string
  specialty: string | null
  ipd_count: number
  opd_count: number
  gross_value: number | string
}
