-- migration: rebuilds tables
-- The attending doctor of an admission is optional: a patient brought in at night is admitted
-- to a bed before a consultant takes the case. SQLite cannot drop NOT NULL from a column, so
-- the table is rebuilt with the same columns, rows and indexes (the runner turns foreign keys
-- off around this migration and checks them before it commits).
-- The copy names every column the table has had so far (0020, 0060). Should another migration
-- before this one have added a column, the copy would drop it: this check stops the migration
-- instead, so the column is added to the copy first.
CREATE TEMP TABLE admissions_columns_known (n INTEGER NOT NULL CHECK (n = 34));
INSERT INTO admissions_columns_known SELECT count(*) FROM pragma_table_info('admissions');
DROP TABLE admissions_columns_known;
CREATE TABLE admissions_rebuilt (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  admission_number TEXT NOT NULL,
  patient_id TEXT NOT NULL REFERENCES patients(id),
  opd_visit_id TEXT REFERENCES opd_visits(id),
  ward_id TEXT NOT NULL REFERENCES wards(id),
  bed_id TEXT NOT NULL REFERENCES beds(id),
  attending_doctor_id TEXT REFERENCES staff_users(id),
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
  updated_at TEXT NOT NULL,
  discharge_type TEXT
    CHECK (discharge_type IN ('REGULAR','LAMA','DAMA','DEATH','REFERRED')),
  discharged_by TEXT REFERENCES staff_users(id)
);
INSERT INTO admissions_rebuilt (id, facility_id, admission_number, patient_id, opd_visit_id,
  ward_id, bed_id, attending_doctor_id, admission_type, status, chief_complaint,
  provisional_diagnosis, mlc_case, mlc_reference, referral_type, referred_by_doctor_name,
  referral_doctor_id, referral_from, guardian_name, guardian_relation, guardian_phone,
  diet_preference, bed_preference, is_mediclaim, is_corporate, is_reimbursement,
  swasthya_sathi_claimed, admitted_at, discharged_at, admitted_by, created_at, updated_at,
  discharge_type, discharged_by)
SELECT id, facility_id, admission_number, patient_id, opd_visit_id,
  ward_id, bed_id, attending_doctor_id, admission_type, status, chief_complaint,
  provisional_diagnosis, mlc_case, mlc_reference, referral_type, referred_by_doctor_name,
  referral_doctor_id, referral_from, guardian_name, guardian_relation, guardian_phone,
  diet_preference, bed_preference, is_mediclaim, is_corporate, is_reimbursement,
  swasthya_sathi_claimed, admitted_at, discharged_at, admitted_by, created_at, updated_at,
  discharge_type, discharged_by
FROM admissions;
DROP TABLE admissions;
ALTER TABLE admissions_rebuilt RENAME TO admissions;
CREATE UNIQUE INDEX admissions_number ON admissions(facility_id, admission_number);
-- A patient is in at most one bed at a time, and a bed holds at most one admitted patient.
CREATE UNIQUE INDEX admissions_active_patient ON admissions(patient_id) WHERE status = 'ACTIVE';
CREATE UNIQUE INDEX admissions_active_bed ON admissions(bed_id) WHERE status = 'ACTIVE';
CREATE INDEX admissions_by_facility ON admissions(facility_id, status, admitted_at);
