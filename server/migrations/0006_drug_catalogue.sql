-- The pharmacy's drug catalogue and its stock batches. Money is integer paise.
CREATE TABLE drug_catalog (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  name TEXT NOT NULL,
  generic_name TEXT NOT NULL DEFAULT '',
  schedule TEXT NOT NULL DEFAULT 'H1' CHECK (schedule IN ('OTC','H','H1','X','GENERAL')),
  form TEXT,
  -- JSON array of {"strength": "..."}, the doses offered when prescribing.
  standard_doses TEXT NOT NULL DEFAULT '[]',
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
);
CREATE INDEX drug_catalog_by_name ON drug_catalog(facility_id, name);

CREATE TABLE stock_batches (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  drug_catalog_id TEXT NOT NULL REFERENCES drug_catalog(id),
  batch_number TEXT NOT NULL,
  expiry_date TEXT NOT NULL,
  quantity_in_stock INTEGER NOT NULL CHECK (quantity_in_stock >= 0),
  reorder_level INTEGER NOT NULL DEFAULT 10,
  unit_price_paise INTEGER NOT NULL CHECK (unit_price_paise >= 0),
  location_bin TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX stock_batches_by_drug ON stock_batches(drug_catalog_id, expiry_date);
