-- In-patient charge items with their default prices (integer paise).
CREATE TABLE ipd_charge_catalog (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  item_code TEXT NOT NULL,
  item_name TEXT NOT NULL,
  charge_type TEXT NOT NULL CHECK (charge_type IN ('PROCEDURE','CONSULTATION','NURSING','MISC')),
  default_price_paise INTEGER NOT NULL CHECK (default_price_paise >= 0),
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX ipd_charge_code ON ipd_charge_catalog(facility_id, item_code COLLATE NOCASE);
