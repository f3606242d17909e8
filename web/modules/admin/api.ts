/**
 * The administration area's calls to the Hospital server, one function per endpoint. Each returns
 * the typed record it promises or throws core's ApiError; screens turn errors into text with
 * `errorText`.
 */
import { apiJson, dataOf, jsonBody, listOf } from '@/core/api/client'
import type {
  AuditEntry,
  Bed,
  ChargeItem,
  Department,
  Facility,
  FieldSetting,
  ReferralDoctor,
  ReferralRate,
  ReferralSummaryRow,
  ReferralVoucher,
  StaffUser,
  StaffUserEdit,
  TypeMasterEntry,
  VoucherDraft,
  Ward,
} from './types'

const isList = (data: unknown) => Array.isArray(data)
const id = (value: string) => encodeURIComponent(value)

/** A list answered by `path`: inside `key`, or the bare list when no key is named. */
const fetchList = async <T>(path: string, key?: string) => listOf<T>(await apiJson(path), key)

// --- registration field settings

export async function fetchFieldSettings(): Promise<FieldSetting[]> {
  return dataOf(await apiJson('/registration/field-config'), isList)
}

export async function saveFieldSettings(settings: FieldSetting[]): Promise<void> {
  await apiJson('/registration/field-config', jsonBody('PUT', settings))
}

// --- staff and audit

export const fetchStaffUsers = () => fetchList<StaffUser>('/api/v1/staff-users', 'data')

export const fetchDoctors = (facilityId: string) =>
  fetchList<StaffUser>(`/api/v1/staff-users?facility_id=${id(facilityId)}&role=DOCTOR`, 'data')

export async function updateStaffUser(userId: string, edit: StaffUserEdit): Promise<void> {
  await apiJson(`/api/v1/staff-users/${id(userId)}`, jsonBody('PATCH', edit))
}

export interface NewStaffUser {
  name: string
  email: string
  role: StaffUserEdit['role']
  /** Empty: the server generates one. */
  password?: string
}

export interface IssuedPassword {
  generated_password?: string
}

export async function createStaffUser(user: NewStaffUser): Promise<IssuedPassword> {
  return dataOf(await apiJson('/api/v1/staff-users', jsonBody('POST', user)))
}

export async function resetStaffPassword(
  userId: string,
  password?: string,
): Promise<IssuedPassword> {
  return dataOf(
    await apiJson(
      `/api/v1/staff-users/${id(userId)}/reset-password`,
      jsonBody('POST', password ? { password } : {}),
    ),
  )
}

export const fetchAuditLog = () =>
  fetchList<AuditEntry>('/api/v1/audit-log?_sort=created_at:desc&_limit=100', 'data')

export async function saveDoctorFee(doctorId: string, opdFee: number): Promise<void> {
  await apiJson(`/opd/doctors/${id(doctorId)}/fee`, jsonBody('PATCH', { opd_fee: opdFee }))
}

// --- facility, departments, wards, beds

export const fetchFacilities = () => fetchList<Facility>('/api/v1/facilities', 'data')

export async function saveFacility(facility: Partial<Facility>): Promise<void> {
  const body = { name: facility.name, type: facility.type, address: facility.address }
  if (facility.id) await apiJson(`/api/v1/facilities/${id(facility.id)}`, jsonBody('PATCH', body))
  else await apiJson('/api/v1/facilities', jsonBody('POST', body))
}

export const fetchDepartments = () => fetchList<Department>('/api/v1/departments', 'data')

export async function saveDepartment(department: Partial<Department>): Promise<void> {
  const body = {
    name: department.name,
    specialty: department.specialty,
    is_active: department.is_active,
    facility_id: department.facility_id,
  }
  if (department.id) {
    await apiJson(`/api/v1/departments/${id(department.id)}`, jsonBody('PATCH', body))
  } else await apiJson('/api/v1/departments', jsonBody('POST', body))
}

export const fetchWardTypes = () => fetchList<TypeMasterEntry>('/api/v1/ward-type-master', 'data')
export const fetchBedTypes = () => fetchList<TypeMasterEntry>('/api/v1/bed-type-master', 'data')

export const fetchWards = (facilityId: string) =>
  fetchList<Ward>(`/api/v1/wards?facility_id=${id(facilityId)}`, 'data')

export async function saveWard(ward: Partial<Ward>, facilityId: string): Promise<void> {
  const body = {
    name: ward.name,
    ward_type: ward.ward_type,
    floor: ward.floor,
    building: ward.building,
    is_active: ward.is_active,
    facility_id: facilityId,
  }
  const wardId = ward.id
  if (wardId) await apiJson(`/api/v1/wards/${id(wardId)}`, jsonBody('PATCH', body))
  else await apiJson('/api/v1/wards', jsonBody('POST', body))
}

export const fetchBeds = (facilityId: string, wardId: string) =>
  fetchList<Bed>(`/api/v1/beds?facility_id=${id(facilityId)}&ward_id=${id(wardId)}`, 'data')

export async function saveBed(bed: Partial<Bed>): Promise<void> {
  const { id: bedId, ...fields } = bed
  if (bedId) await apiJson(`/api/v1/beds/${id(bedId)}`, jsonBody('PATCH', fields))
  else await apiJson('/api/v1/beds', jsonBody('POST', fields))
}

// --- charges

export const fetchCharges = () => fetchList<ChargeItem>('/api/v1/ipd-charge-catalog', 'data')

export async function saveCharge(item: Partial<ChargeItem>): Promise<void> {
  const body = {
    item_code: item.item_code,
    item_name: item.item_name,
    charge_type: item.charge_type,
    default_price: item.default_price,
    is_active: item.is_active,
  }
  if (item.id) await apiJson(`/api/v1/ipd-charge-catalog/${id(item.id)}`, jsonBody('PATCH', body))
  else await apiJson('/api/v1/ipd-charge-catalog', jsonBody('POST', body))
}

// --- referral programme

export const fetchReferralDoctors = (activeOnly = false) =>
  fetchList<ReferralDoctor>(activeOnly ? '/referral/doctors?active=true' : '/referral/doctors')

export async function saveReferralDoctor(doctor: Partial<ReferralDoctor>): Promise<void> {
  const fields = {
    name: doctor.name,
    qualification: doctor.qualification,
    specialty: doctor.specialty,
    clinic_name: doctor.clinic_name,
    address: doctor.address,
    phone: doctor.phone,
    email: doctor.email,
  }
  if (doctor.id) {
    await apiJson(`/referral/doctors/${id(doctor.id)}`, jsonBody('PATCH', { ...doctor }))
  } else await apiJson('/referral/doctors', jsonBody('POST', fields))
}

export async function toggleReferralDoctor(doctorId: string, isActive: boolean): Promise<void> {
  await apiJson(
    `/referral/doctors/${id(doctorId)}/toggle-status`,
    jsonBody('PATCH', { is_active: isActive }),
  )
}

export const fetchReferralRates = (doctorId: string) =>
  fetchList<ReferralRate>(`/referral/doctors/${id(doctorId)}/rates`)

export async function addReferralRate(
  doctorId: string,
  rate: Pick<ReferralRate, 'charge_category' | 'commission_pct'>,
): Promise<void> {
  await apiJson(`/referral/doctors/${id(doctorId)}/rates`, jsonBody('POST', rate))
}

export async function deleteReferralRate(doctorId: string, rateId: string): Promise<void> {
  await apiJson(`/referral/doctors/${id(doctorId)}/rates/${id(rateId)}`, { method: 'DELETE' })
}

export const fetchVouchers = (query: string) =>
  fetchList<ReferralVoucher>(`/referral/vouchers?${query}`)

export async function createVoucher(voucher: VoucherDraft): Promise<void> {
  await apiJson('/referral/vouchers', jsonBody('POST', voucher))
}

export async function markVoucherPaid(voucherId: string): Promise<void> {
  // An empty object rather than no body: some servers refuse a PATCH without a length.
  await apiJson(`/referral/vouchers/${id(voucherId)}/mark-paid`, jsonBody('PATCH', {}))
}

export const fetchReferralSummary = (from: string, to: string) =>
  fetchList<ReferralSummaryRow>(`/referral/reports/doctor-summary?from=${id(from)}&to=${id(to)}`)
