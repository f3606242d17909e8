-- Daycare: OPD visits held for a short stay (a procedure, an infusion, observation) without an
-- in-patient admission, and the vitals and nurse notes taken during the stay. A visit is held at
-- most once; it leaves the daycare list when the visit is completed or cancelled.
CREATE TABLE daycare_admissions (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  visit_id TEXT NOT NULL UNIQUE REFERENCES opd_visits(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  bed_number TEXT,
  procedure_name TEXT,
  expected_duration_hours REAL CHECK (expected_duration_hours IS NULL OR expected_duration_hours > 0),
  admitted_by TEXT NOT NULL REFERENCES staff_users(id),
  admitted_at TEXT NOT NULL
);
CREATE INDEX daycare_admissions_by_facility ON daycare_admissions(facility_id, admitted_at);

-- Each update as the nurse typed it; the readable figures also go to vital_signs so the desk's
-- trend chart shows them.
CREATE TABLE daycare_observations (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  admission_id TEXT NOT NULL REFERENCES daycare_admissions(id),
  temp TEXT NOT NULL DEFAULT '',
  bp TEXT NOT NULL DEFAULT '',
  pulse TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  vital_sign_id TEXT REFERENCES vital_signs(id),
  recorded_by TEXT NOT NULL REFERENCES staff_users(id),
  recorded_at TEXT NOT NULL
);
CREATE INDEX daycare_observations_by_admission ON daycare_observations(admission_id, recorded_at);
