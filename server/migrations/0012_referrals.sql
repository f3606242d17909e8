-- Outside doctors who refer patients, their commission rates and the vouchers paid to them.
CREATE TABLE referral_doctors (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  name TEXT NOT NULL,
  qualification TEXT,
  specialty TEXT,
  clinic_name TEXT,
  address TEXT,
  phone TEXT,
  email TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX referral_doctors_by_facility ON referral_doctors(facility_id, name);

-- Rates are never removed: a deleted rate keeps its row with deleted_at as history.
CREATE TABLE referral_rates (
  id TEXT PRIMARY KEY,
  referral_doctor_id TEXT NOT NULL REFERENCES referral_doctors(id),
  charge_category TEXT NOT NULL CHECK (charge_category IN ('IPD','OPD','LAB')),
  -- hundredths of a percent: 12.5 % is 1250
  commission_bp INTEGER NOT NULL CHECK (commission_bp >= 0 AND commission_bp <= 10000),
  effective_from TEXT NOT NULL,
  deleted_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX referral_rates_by_doctor ON referral_rates(referral_doctor_id, deleted_at);

CREATE TABLE referral_vouchers (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  voucher_number TEXT NOT NULL UNIQUE,
  referral_doctor_id TEXT NOT NULL REFERENCES referral_doctors(id),
  period_from TEXT NOT NULL,
  period_to TEXT NOT NULL,
  gross_referral_value_paise INTEGER NOT NULL CHECK (gross_referral_value_paise >= 0),
  commission_amount_paise INTEGER NOT NULL CHECK (commission_amount_paise > 0),
  payment_mode TEXT NOT NULL CHECK (payment_mode IN ('CASH','CHEQUE','NEFT','UPI')),
  status TEXT NOT NULL DEFAULT 'PENDING' CHECK (status IN ('PENDING','PAID')),
  paid_at TEXT,
  created_by TEXT REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX referral_vouchers_by_facility ON referral_vouchers(facility_id, created_at);

-- Voucher numbers come from one counter per facility, advanced inside the voucher's transaction.
CREATE TABLE referral_voucher_counters (
  facility_id TEXT PRIMARY KEY REFERENCES facilities(id),
  last_number INTEGER NOT NULL
);
