-- Pharmacy records beyond the catalogue: sales (dispenses), the statutory register of scheduled
-- sales, returns, suppliers and purchase orders. Money is integer paise.
CREATE TABLE dispenses (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT REFERENCES patients(id),
  walkin_name TEXT,
  doctor_name TEXT,
  total_paise INTEGER NOT NULL CHECK (total_paise >= 0),
  dispensed_by TEXT NOT NULL,
  created_at TEXT NOT NULL,
  CHECK (patient_id IS NOT NULL OR walkin_name IS NOT NULL)
);
CREATE INDEX dispenses_by_patient ON dispenses(facility_id, patient_id, created_at);
CREATE INDEX dispenses_by_time ON dispenses(facility_id, created_at);

CREATE TABLE dispense_items (
  id TEXT PRIMARY KEY,
  dispense_id TEXT NOT NULL REFERENCES dispenses(id),
  line_no INTEGER NOT NULL,
  inventory_id TEXT NOT NULL REFERENCES stock_batches(id),
  drug_catalog_id TEXT NOT NULL REFERENCES drug_catalog(id),
  drug_name TEXT NOT NULL,
  schedule_class TEXT NOT NULL,
  batch_number TEXT NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity > 0),
  unit_price_paise INTEGER NOT NULL CHECK (unit_price_paise >= 0)
);
CREATE INDEX dispense_items_by_dispense ON dispense_items(dispense_id, line_no);
CREATE INDEX dispense_items_by_batch ON dispense_items(inventory_id);

-- The register of scheduled sales (H, H1, X) is a legal record: written by the sale itself and
-- never changed afterwards, whoever asks.
CREATE TABLE schedule_register (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  dispense_id TEXT NOT NULL REFERENCES dispenses(id),
  dispensed_at TEXT NOT NULL,
  drug_catalog_id TEXT NOT NULL,
  drug_name TEXT NOT NULL,
  schedule_class TEXT NOT NULL CHECK (schedule_class IN ('H','H1','X')),
  batch_number TEXT NOT NULL,
  patient_id TEXT,
  patient_name TEXT NOT NULL,
  doctor_name TEXT,
  quantity INTEGER NOT NULL CHECK (quantity > 0),
  dispensed_by TEXT NOT NULL
);
CREATE INDEX schedule_register_by_time ON schedule_register(facility_id, dispensed_at);
CREATE TRIGGER schedule_register_no_update BEFORE UPDATE ON schedule_register
BEGIN
  SELECT RAISE(ABORT, 'schedule register entries cannot be changed');
END;
CREATE TRIGGER schedule_register_no_delete BEFORE DELETE ON schedule_register
BEGIN
  SELECT RAISE(ABORT, 'schedule register entries cannot be deleted');
END;

CREATE TABLE drug_returns (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT REFERENCES patients(id),
  reason TEXT NOT NULL,
  total_credit_paise INTEGER NOT NULL CHECK (total_credit_paise >= 0),
  returned_by TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE drug_return_items (
  id TEXT PRIMARY KEY,
  return_id TEXT NOT NULL REFERENCES drug_returns(id),
  inventory_id TEXT NOT NULL REFERENCES stock_batches(id),
  drug_name TEXT NOT NULL,
  quantity INTEGER NOT NULL CHECK (quantity > 0),
  unit_price_paise INTEGER NOT NULL CHECK (unit_price_paise >= 0)
);
CREATE INDEX drug_return_items_by_batch ON drug_return_items(inventory_id);

CREATE TABLE suppliers (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  gst_number TEXT,
  address TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
);
CREATE INDEX suppliers_by_name ON suppliers(facility_id, name);

CREATE TABLE purchase_orders (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  supplier_id TEXT NOT NULL REFERENCES suppliers(id),
  po_number TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('PENDING','PARTIAL','RECEIVED')),
  total_paise INTEGER NOT NULL CHECK (total_paise >= 0),
  created_by TEXT NOT NULL,
  created_at TEXT NOT NULL,
  UNIQUE (facility_id, po_number)
);
CREATE TABLE purchase_order_items (
  id TEXT PRIMARY KEY,
  po_id TEXT NOT NULL REFERENCES purchase_orders(id),
  line_no INTEGER NOT NULL,
  drug_catalog_id TEXT NOT NULL REFERENCES drug_catalog(id),
  quantity_ordered INTEGER NOT NULL CHECK (quantity_ordered > 0),
  quantity_received INTEGER NOT NULL DEFAULT 0
    CHECK (quantity_received >= 0 AND quantity_received <= quantity_ordered),
  unit_price_paise INTEGER NOT NULL CHECK (unit_price_paise > 0)
);
CREATE INDEX purchase_order_items_by_po ON purchase_order_items(po_id, line_no);
