-- Ward and bed setup of a facility, read by admission, the bed map and the theatre schedule.
CREATE TABLE ward_types (
  code TEXT PRIMARY KEY,
  name TEXT NOT NULL
);
INSERT INTO ward_types (code, name) VALUES
  ('GENERAL', 'General Ward'), ('SEMI_PRIVATE', 'Semi-Private'), ('PRIVATE', 'Private'),
  ('ICU', 'Intensive Care Unit'), ('NICU', 'Neonatal ICU'), ('HDU', 'High Dependency Unit'),
  ('MATERNITY', 'Maternity'), ('DAYCARE', 'Daycare'), ('OT', 'Operation Theatre');

CREATE TABLE bed_types (
  code TEXT PRIMARY KEY,
  name TEXT NOT NULL
);
INSERT INTO bed_types (code, name) VALUES
  ('STANDARD', 'Standard Bed'), ('ICU', 'ICU Bed'), ('ELECTRIC', 'Electric Bed'),
  ('CRADLE', 'Cradle'), ('OT_TABLE', 'Operating Table'), ('RECLINER', 'Daycare Recliner');

CREATE TABLE wards (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  name TEXT NOT NULL,
  ward_type TEXT NOT NULL,
  floor TEXT,
  building TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX wards_by_facility ON wards(facility_id, name);

CREATE TABLE beds (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  ward_id TEXT NOT NULL REFERENCES wards(id),
  bed_number TEXT NOT NULL,
  bed_type TEXT NOT NULL,
  daily_rent_paise INTEGER NOT NULL DEFAULT 0 CHECK (daily_rent_paise >= 0),
  status TEXT NOT NULL DEFAULT 'AVAILABLE'
    CHECK (status IN ('AVAILABLE','OCCUPIED','CLEANING','MAINTENANCE','RESERVED')),
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
-- A bed number names one bed within its ward.
CREATE UNIQUE INDEX beds_number_in_ward ON beds(ward_id, bed_number COLLATE NOCASE);
CREATE INDEX beds_by_facility_status ON beds(facility_id, status, is_active);
