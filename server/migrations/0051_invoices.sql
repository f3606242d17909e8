-- A visit keeps the consultation fee its doctor charged when it started: a later change of the
-- doctor's fee reprices new visits only. Stamped by the database at insertion so that every
-- path that starts a visit stamps it the same way.
ALTER TABLE opd_visits ADD COLUMN consultation_fee_paise INTEGER;
UPDATE opd_visits SET consultation_fee_paise =
  (SELECT opd_fee_paise FROM staff_users WHERE staff_users.id = opd_visits.doctor_id)
  WHERE doctor_id IS NOT NULL;
CREATE TRIGGER opd_visits_stamp_fee AFTER INSERT ON opd_visits
  WHEN NEW.consultation_fee_paise IS NULL AND NEW.doctor_id IS NOT NULL
BEGIN
  UPDATE opd_visits SET consultation_fee_paise =
    (SELECT opd_fee_paise FROM staff_users WHERE staff_users.id = NEW.doctor_id)
    WHERE id = NEW.id;
END;

-- Invoices of the outpatient desk, daycare discharges and walk-in lab sales. Amounts are integer
-- paise; the total is the server's: max(0, subtotal - discount + tax).
CREATE TABLE invoices (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  invoice_number TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('OPD','WALKIN')),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  visit_id TEXT REFERENCES opd_visits(id),
  lab_order_id TEXT REFERENCES lab_orders(id),
  payer_type TEXT CHECK (payer_type IN ('GENERAL','CORPORATE','INSURANCE','GOVT_SCHEME')),
  subtotal_paise INTEGER NOT NULL CHECK (subtotal_paise >= 0),
  discount_paise INTEGER NOT NULL DEFAULT 0 CHECK (discount_paise >= 0),
  tax_paise INTEGER NOT NULL DEFAULT 0 CHECK (tax_paise >= 0),
  total_paise INTEGER NOT NULL CHECK (total_paise >= 0),
  -- PENDING -> PAID -> REFUNDED, each step once; CANCELLED is set outside the desk.
  status TEXT NOT NULL CHECK (status IN ('PENDING','PAID','REFUNDED','CANCELLED')),
  payment_method TEXT CHECK (payment_method IN ('CASH','CARD','UPI')),
  amount_paid_paise INTEGER NOT NULL DEFAULT 0 CHECK (amount_paid_paise >= 0),
  -- Facility calendar days of raising, paying and refunding: the days the reports count them.
  business_date TEXT NOT NULL,
  paid_date TEXT,
  refunded_date TEXT,
  paid_at TEXT,
  paid_by TEXT REFERENCES staff_users(id),
  refunded_at TEXT,
  refunded_by TEXT REFERENCES staff_users(id),
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX invoices_number ON invoices(facility_id, invoice_number);
CREATE INDEX invoices_by_facility ON invoices(facility_id, created_at);
CREATE INDEX invoices_by_day ON invoices(facility_id, business_date);
CREATE INDEX invoices_paid_day ON invoices(facility_id, paid_date);

CREATE TABLE invoice_lines (
  id TEXT PRIMARY KEY,
  invoice_id TEXT NOT NULL REFERENCES invoices(id),
  position INTEGER NOT NULL,
  description TEXT NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity >= 1),
  unit_price_paise INTEGER NOT NULL CHECK (unit_price_paise >= 0),
  total_paise INTEGER NOT NULL CHECK (total_paise >= 0),
  lab_test_id TEXT REFERENCES lab_tests(id),
  UNIQUE (invoice_id, position)
);
