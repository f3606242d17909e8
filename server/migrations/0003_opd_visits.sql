-- OPD visits and their queue tokens, numbered per department and facility day.
CREATE TABLE opd_visits (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  department_id TEXT NOT NULL REFERENCES departments(id),
  doctor_id TEXT REFERENCES staff_users(id),
  visit_date TEXT NOT NULL,
  visit_status TEXT NOT NULL CHECK (visit_status IN ('WAITING','IN_PROGRESS','COMPLETED','CANCELLED')),
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX opd_visits_by_patient ON opd_visits(patient_id, created_at);
CREATE INDEX opd_visits_by_facility ON opd_visits(facility_id, created_at);

CREATE TABLE opd_tokens (
  id TEXT PRIMARY KEY,
  visit_id TEXT NOT NULL UNIQUE REFERENCES opd_visits(id),
  department_id TEXT NOT NULL REFERENCES departments(id),
  token_date TEXT NOT NULL,
  token_number INTEGER NOT NULL,
  token_status TEXT NOT NULL DEFAULT 'WAITING',
  is_priority INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  UNIQUE (department_id, token_date, token_number)
);
