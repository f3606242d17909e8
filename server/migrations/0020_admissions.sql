-- In-patient admissions: one row per stay, read by the bed map, the census, ward rounds,
-- discharge and the in-patient billing account.
CREATE TABLE admissions (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  admission_number TEXT NOT NULL,
  patient_id TEXT NOT NULL REFERENCES patients(id),
  opd_visit_id TEXT REFERENCES opd_visits(id),
  ward_id TEXT NOT NULL REFERENCES wards(id),
  bed_id TEXT NOT NULL REFERENCES beds(id),
  attending_doctor_id TEXT NOT NULL REFERENCES staff_users(id),
  admission_type TEXT NOT NULL CHECK (admission_type IN ('ELECTIVE','EMERGENCY','DAYCARE')),
  status TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE','DISCHARGED')),
  chief_complaint TEXT NOT NULL DEFAULT '',
  provisional_diagnosis TEXT NOT NULL DEFAULT '',
  mlc_case INTEGER NOT NULL DEFAULT 0,
  mlc_reference TEXT,
  referral_type TEXT
    CHECK (referral_type IN ('EXTERNAL_DOCTOR','INTERNAL_CONSULTANT','WALK_IN','EMERGENCY','OT_BOOKING')),
  referred_by_doctor_name TEXT,
  referral_doctor_id TEXT REFERENCES referral_doctors(id),
  referral_from TEXT,
  guardian_name TEXT,
  guardian_relation TEXT,
  guardian_phone TEXT,
  diet_preference TEXT CHECK (diet_preference IN ('VEG','NON_VEG','OTHER')),
  bed_preference TEXT,
  is_mediclaim INTEGER NOT NULL DEFAULT 0,
  is_corporate INTEGER NOT NULL DEFAULT 0,
  is_reimbursement INTEGER NOT NULL DEFAULT 0,
  swasthya_sathi_claimed INTEGER NOT NULL DEFAULT 0,
  admitted_at TEXT NOT NULL,
  discharged_at TEXT,
  admitted_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX admissions_number ON admissions(facility_id, admission_number);
-- A patient is in at most one bed at a time, and a bed holds at most one admitted patient:
-- two clerks racing for a bed or a patient cannot both win, whatever the code above does.
CREATE UNIQUE INDEX admissions_active_patient ON admissions(patient_id) WHERE status = 'ACTIVE';
CREATE UNIQUE INDEX admissions_active_bed ON admissions(bed_id) WHERE status = 'ACTIVE';
CREATE INDEX admissions_by_facility ON admissions(facility_id, status, admitted_at);
