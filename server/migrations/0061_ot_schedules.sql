-- Operation theatre bookings: a procedure booked into an OT ward for an in-patient stay or a
-- daycare visit (exactly one of the two), its team, its pre-operative checklist and the notes
-- written after it. scheduled_at is the local wall time the booking desk typed
-- (YYYY-MM-DDTHH:MM), kept as sent.
CREATE TABLE ot_schedules (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  ward_id TEXT NOT NULL REFERENCES wards(id),
  admission_id TEXT REFERENCES admissions(id),
  opd_visit_id TEXT REFERENCES opd_visits(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  surgeon_id TEXT NOT NULL REFERENCES staff_users(id),
  anaesthetist_id TEXT REFERENCES staff_users(id),
  procedure_name TEXT NOT NULL CHECK (length(trim(procedure_name)) > 0),
  procedure_code TEXT NOT NULL DEFAULT '',
  ot_type TEXT NOT NULL CHECK (ot_type IN ('ELECTIVE','EMERGENCY')),
  ot_grade TEXT NOT NULL CHECK (ot_grade IN ('MINOR','MAJOR','SUPER_MAJOR')),
  anaesthesia_type TEXT NOT NULL CHECK (anaesthesia_type IN ('GENERAL','LOCAL','SPINAL')),
  scheduled_at TEXT NOT NULL,
  estimated_duration_mins INTEGER NOT NULL CHECK (estimated_duration_mins > 0),
  status TEXT NOT NULL DEFAULT 'SCHEDULED'
    CHECK (status IN ('SCHEDULED','IN_PROGRESS','COMPLETED','CANCELLED')),
  -- The pre-operative checklist; NULL until it is first saved.
  consent_signed INTEGER CHECK (consent_signed IN (0,1)),
  fasting_confirmed INTEGER CHECK (fasting_confirmed IN (0,1)),
  site_marked INTEGER CHECK (site_marked IN (0,1)),
  blood_arranged INTEGER CHECK (blood_arranged IN (0,1)),
  checklist_updated_at TEXT,
  post_op_notes TEXT NOT NULL DEFAULT '',
  started_at TEXT,
  completed_at TEXT,
  cancellation_reason TEXT,
  cancelled_at TEXT,
  created_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  CHECK ((admission_id IS NULL) <> (opd_visit_id IS NULL))
);
CREATE INDEX ot_schedules_by_day ON ot_schedules(facility_id, scheduled_at);
CREATE INDEX ot_schedules_by_admission ON ot_schedules(admission_id);

CREATE TABLE ot_team_members (
  id TEXT PRIMARY KEY,
  schedule_id TEXT NOT NULL REFERENCES ot_schedules(id),
  role TEXT NOT NULL CHECK (role IN ('ASSISTANT','SCRUB_NURSE','CIRCULATING_NURSE','TECHNICIAN')),
  staff_user_id TEXT NOT NULL REFERENCES staff_users(id)
);
CREATE INDEX ot_team_members_by_schedule ON ot_team_members(schedule_id);
