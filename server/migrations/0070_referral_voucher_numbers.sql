-- Voucher numbers run per facility (RCV-000001 in each), so they are unique within a facility,
-- not across all of them: the first voucher of a second facility was refused as a duplicate.
CREATE TABLE referral_vouchers_new (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  voucher_number TEXT NOT NULL,
  referral_doctor_id TEXT NOT NULL REFERENCES referral_doctors(id),
  period_from TEXT NOT NULL,
  period_to TEXT NOT NULL,
  gross_referral_value_paise INTEGER NOT NULL CHECK (gross_referral_value_paise >= 0),
  commission_amount_paise INTEGER NOT NULL CHECK (commission_amount_paise > 0),
  payment_mode TEXT NOT NULL CHECK (payment_mode IN ('CASH','CHEQUE','NEFT','UPI')),
  status TEXT NOT NULL DEFAULT 'PENDING' CHECK (status IN ('PENDING','PAID')),
  paid_at TEXT,
  created_by TEXT REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  UNIQUE (facility_id, voucher_number)
);
INSERT INTO referral_vouchers_new SELECT id, facility_id, voucher_number, referral_doctor_id,
  period_from, period_to, gross_referral_value_paise, commission_amount_paise, payment_mode,
  status, paid_at, created_by, created_at FROM referral_vouchers;
DROP TABLE referral_vouchers;
ALTER TABLE referral_vouchers_new RENAME TO referral_vouchers;
CREATE INDEX referral_vouchers_by_facility ON referral_vouchers(facility_id, created_at);
