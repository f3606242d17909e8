-- The clinical discharge summary of a stay (one per admission) and the kind of discharge that
-- ended the stay. The summary is written while the patient is in, and frozen once finalised into
-- the printed document.
CREATE TABLE discharge_summaries (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  admission_id TEXT NOT NULL UNIQUE REFERENCES admissions(id),
  final_diagnosis TEXT NOT NULL DEFAULT '',
  procedures_performed TEXT NOT NULL DEFAULT '',
  hospital_course TEXT NOT NULL DEFAULT '',
  discharge_condition TEXT NOT NULL DEFAULT 'STABLE'
    CHECK (discharge_condition IN ('STABLE','IMPROVED','UNCHANGED','DETERIORATED')),
  follow_up_date TEXT,
  discharge_instructions TEXT NOT NULL DEFAULT '',
  diet_advice TEXT NOT NULL DEFAULT '',
  activity_advice TEXT NOT NULL DEFAULT '',
  -- JSON array of {name, dose, frequency, duration}, checked by the server before it is stored.
  medications TEXT NOT NULL DEFAULT '[]',
  status TEXT NOT NULL DEFAULT 'DRAFT' CHECK (status IN ('DRAFT','FINALIZED')),
  finalized_at TEXT,
  finalized_by TEXT REFERENCES staff_users(id),
  updated_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

ALTER TABLE admissions ADD COLUMN discharge_type TEXT
  CHECK (discharge_type IN ('REGULAR','LAMA','DAMA','DEATH','REFERRED'));
ALTER TABLE admissions ADD COLUMN discharged_by TEXT REFERENCES staff_users(id);
