-- The laboratory: the test catalogue with payer prices, orders and their tests, samples made at
-- accession, results, and the quality-control log.
CREATE TABLE lab_tests (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  test_code TEXT NOT NULL,
  test_name TEXT NOT NULL,
  department TEXT NOT NULL CHECK (department IN ('Biochemistry','HAEMATOLOGY','MICROBIOLOGY','Serology','Pathology')),
  sample_type TEXT NOT NULL CHECK (sample_type IN ('Serum','Plasma','BLOOD','Urine')),
  -- A test has either a numeric range (text empty) or a text reference (both bounds NULL).
  reference_range_min REAL,
  reference_range_max REAL,
  reference_range_text TEXT NOT NULL DEFAULT '',
  unit TEXT NOT NULL DEFAULT '',
  price_paise INTEGER NOT NULL CHECK (price_paise >= 0),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX lab_tests_code ON lab_tests(facility_id, test_code COLLATE NOCASE);
CREATE INDEX lab_tests_by_name ON lab_tests(facility_id, test_name);

CREATE TABLE lab_test_prices (
  test_id TEXT NOT NULL REFERENCES lab_tests(id),
  payer_type TEXT NOT NULL CHECK (payer_type IN ('GENERAL','CORPORATE','INSURANCE','GOVT_SCHEME')),
  price_paise INTEGER NOT NULL CHECK (price_paise >= 0),
  PRIMARY KEY (test_id, payer_type)
);

CREATE TABLE lab_orders (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  visit_id TEXT REFERENCES opd_visits(id),
  -- Where the order came from: the doctor's desk, a ward round or the walk-in counter.
  source TEXT NOT NULL CHECK (source IN ('DESK','WARD','WALKIN')),
  priority TEXT NOT NULL DEFAULT '',
  diagnosis TEXT NOT NULL DEFAULT '',
  clinical_notes TEXT NOT NULL DEFAULT '',
  ordered_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX lab_orders_by_facility ON lab_orders(facility_id, created_at);
CREATE INDEX lab_orders_by_patient ON lab_orders(patient_id, created_at);
CREATE INDEX lab_orders_by_visit ON lab_orders(visit_id);

-- One sample per order and sample type, labelled by a barcode from a per-facility counter.
CREATE TABLE lab_samples (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  order_id TEXT NOT NULL REFERENCES lab_orders(id),
  sample_type TEXT NOT NULL,
  barcode TEXT NOT NULL,
  sample_status TEXT NOT NULL CHECK (sample_status IN ('COLLECTED','COMPLETED')),
  collected_at TEXT NOT NULL,
  collected_by TEXT,
  signed_off_at TEXT,
  signed_off_by TEXT,
  UNIQUE (order_id, sample_type),
  UNIQUE (facility_id, barcode)
);
CREATE INDEX lab_samples_open ON lab_samples(facility_id, sample_status, collected_at);

-- A test on an order: ORDERED until its sample is accessioned, COLLECTED until its result is in,
-- then COMPLETED.
CREATE TABLE lab_order_tests (
  id TEXT PRIMARY KEY,
  order_id TEXT NOT NULL REFERENCES lab_orders(id),
  test_id TEXT NOT NULL REFERENCES lab_tests(id),
  sample_id TEXT REFERENCES lab_samples(id),
  status TEXT NOT NULL CHECK (status IN ('ORDERED','COLLECTED','COMPLETED')),
  result_numeric REAL,
  result_value TEXT,
  abnormal_flag TEXT NOT NULL DEFAULT '',
  resulted_at TEXT,
  resulted_by TEXT,
  UNIQUE (order_id, test_id)
);
CREATE INDEX lab_order_tests_by_sample ON lab_order_tests(sample_id);
CREATE INDEX lab_order_tests_pending ON lab_order_tests(status, order_id);

-- Runs are only ever added.
CREATE TABLE lab_qc_runs (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  test_id TEXT NOT NULL REFERENCES lab_tests(id),
  control_level TEXT NOT NULL CHECK (control_level IN ('L1','L2','L3')),
  expected_value TEXT NOT NULL,
  actual_value TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('PASS','FAIL')),
  notes TEXT NOT NULL DEFAULT '',
  run_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX lab_qc_runs_by_facility ON lab_qc_runs(facility_id, created_at);
