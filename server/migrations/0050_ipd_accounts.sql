-- The running billing account of an admission and its ledger. Amounts are integer paise.
-- Lines are never edited: a DRAFT charge is deleted, an OPEN charge is reversed by a negative
-- line, an advance is cancelled and stays listed.
CREATE TABLE ipd_accounts (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  admission_id TEXT NOT NULL UNIQUE REFERENCES admissions(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  invoice_number TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'OPEN'
    CHECK (status IN ('DRAFT','OPEN','FINAL','PARTIAL_PAID','SETTLED','CANCELLED')),
  -- Rent of the current bed, charged once per facility day begun.
  daily_rent_paise INTEGER NOT NULL DEFAULT 0 CHECK (daily_rent_paise >= 0),
  discount_paise INTEGER NOT NULL DEFAULT 0 CHECK (discount_paise >= 0),
  tpa_paise INTEGER NOT NULL DEFAULT 0 CHECK (tpa_paise >= 0),
  finalized_at TEXT,
  finalized_by TEXT REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX ipd_accounts_number ON ipd_accounts(facility_id, invoice_number);
CREATE INDEX ipd_accounts_by_facility ON ipd_accounts(facility_id, status, created_at);

CREATE TABLE ipd_charges (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES ipd_accounts(id),
  charge_date TEXT NOT NULL,
  charge_type TEXT NOT NULL,
  description TEXT NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity >= 1),
  unit_price_paise INTEGER NOT NULL,
  total_paise INTEGER NOT NULL,
  -- MANUAL, BED_RENT, ROUND (a consultant's round fee), LAB, PHARMACY, REVERSAL, ...
  source TEXT NOT NULL,
  item_id TEXT REFERENCES ipd_charge_catalog(id),
  -- The facility day a BED_RENT line pays for; one such line per day.
  rent_date TEXT,
  -- The charge a REVERSAL line reverses; a charge is reversed at most once.
  reverses_id TEXT REFERENCES ipd_charges(id),
  created_by TEXT REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX ipd_charges_by_account ON ipd_charges(account_id, charge_date);
CREATE UNIQUE INDEX ipd_charges_rent_day ON ipd_charges(account_id, rent_date)
  WHERE source = 'BED_RENT';
CREATE UNIQUE INDEX ipd_charges_reversed_once ON ipd_charges(reverses_id)
  WHERE reverses_id IS NOT NULL;

CREATE TABLE ipd_advances (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES ipd_accounts(id),
  receipt_number TEXT NOT NULL,
  payment_mode TEXT NOT NULL CHECK (payment_mode IN ('CASH','CARD','UPI','BANK')),
  amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),
  reference TEXT,
  is_cancelled INTEGER NOT NULL DEFAULT 0,
  cancel_reason TEXT,
  cancelled_by TEXT REFERENCES staff_users(id),
  cancelled_at TEXT,
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX ipd_advances_by_account ON ipd_advances(account_id);

CREATE TABLE ipd_due_payments (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES ipd_accounts(id),
  receipt_number TEXT NOT NULL,
  payment_mode TEXT NOT NULL CHECK (payment_mode IN ('CASH','CARD','UPI','BANK')),
  amount_paise INTEGER NOT NULL CHECK (amount_paise > 0),
  reference_number TEXT,
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX ipd_due_payments_by_account ON ipd_due_payments(account_id);

CREATE TABLE ipd_refunds (
  id TEXT PRIMARY KEY,
  account_id TEXT NOT NULL REFERENCES ipd_accounts(id),
  refund_number TEXT NOT NULL,
  refund_mode TEXT NOT NULL CHECK (refund_mode IN ('CASH','CARD','UPI','BANK')),
  refund_amount_paise INTEGER NOT NULL CHECK (refund_amount_paise > 0),
  reason TEXT NOT NULL,
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX ipd_refunds_by_account ON ipd_refunds(account_id);
