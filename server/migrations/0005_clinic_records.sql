-- The clinic's records: queue order of tokens, consultation notes (every save is a version),
-- problem lists and vital signs.

-- Where a token stands among its department's tokens of the day: its token number until it is
-- missed, then the place after every token of that moment (the end of the queue).
ALTER TABLE opd_tokens ADD COLUMN queue_place INTEGER;
CREATE INDEX opd_tokens_by_department ON opd_tokens(department_id, token_date, queue_place);

CREATE TABLE clinical_notes (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  visit_id TEXT NOT NULL REFERENCES opd_visits(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  version INTEGER NOT NULL,
  kind TEXT NOT NULL DEFAULT 'CONSULTATION' CHECK (kind IN ('CONSULTATION')),
  chief_complaint TEXT NOT NULL DEFAULT '',
  subjective TEXT NOT NULL DEFAULT '',
  objective TEXT NOT NULL DEFAULT '',
  assessment TEXT NOT NULL DEFAULT '',
  plan TEXT NOT NULL DEFAULT '',
  rx_ai_used INTEGER NOT NULL DEFAULT 0,
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  UNIQUE (visit_id, kind, version)
);

CREATE TABLE patient_problems (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  icd10_code TEXT NOT NULL,
  description TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE','RESOLVED')),
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  resolved_at TEXT
);
CREATE INDEX patient_problems_by_patient ON patient_problems(patient_id, status, created_at);

-- Vital signs recorded in daycare and on the wards; the desk's trend chart reads them.
CREATE TABLE vital_signs (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  source TEXT NOT NULL CHECK (source IN ('DAYCARE','WARD')),
  recorded_at TEXT NOT NULL,
  pulse INTEGER,
  systolic INTEGER,
  diastolic INTEGER,
  temperature REAL,
  spo2 INTEGER,
  recorded_by TEXT REFERENCES staff_users(id)
);
CREATE INDEX vital_signs_by_patient ON vital_signs(patient_id, recorded_at);
