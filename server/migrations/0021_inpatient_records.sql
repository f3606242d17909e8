-- What happens to an admitted patient: bed moves, doctors' round notes, nurses' shift notes,
-- ward vitals and bedside orders. Each row belongs to one admission and is only ever added;
-- a bedside order alone changes afterwards, once, from PENDING to COMPLETED.
CREATE TABLE bed_transfers (
  id TEXT PRIMARY KEY,
  admission_id TEXT NOT NULL REFERENCES admissions(id),
  from_ward_id TEXT NOT NULL REFERENCES wards(id),
  from_bed_id TEXT NOT NULL REFERENCES beds(id),
  to_ward_id TEXT NOT NULL REFERENCES wards(id),
  to_bed_id TEXT NOT NULL REFERENCES beds(id),
  reason TEXT NOT NULL DEFAULT '',
  is_mediclaim INTEGER NOT NULL DEFAULT 0,
  is_corporate INTEGER NOT NULL DEFAULT 0,
  transferred_by TEXT NOT NULL REFERENCES staff_users(id),
  transferred_at TEXT NOT NULL
);
CREATE INDEX bed_transfers_by_admission ON bed_transfers(admission_id, transferred_at);

CREATE TABLE round_notes (
  id TEXT PRIMARY KEY,
  admission_id TEXT NOT NULL REFERENCES admissions(id),
  note_type TEXT NOT NULL CHECK (note_type IN ('ROUND','CONSULT','PROGRESS','SURGICAL','ICU')),
  subjective TEXT NOT NULL DEFAULT '',
  objective TEXT NOT NULL DEFAULT '',
  assessment TEXT NOT NULL DEFAULT '',
  plan TEXT NOT NULL DEFAULT '',
  consultant_fee_paise INTEGER NOT NULL DEFAULT 0 CHECK (consultant_fee_paise >= 0),
  -- The account charge the fee became, when there was one.
  charge_id TEXT,
  author_id TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX round_notes_by_admission ON round_notes(admission_id, created_at);

CREATE TABLE nurse_notes (
  id TEXT PRIMARY KEY,
  admission_id TEXT NOT NULL REFERENCES admissions(id),
  shift TEXT NOT NULL CHECK (shift IN ('MORNING','EVENING','NIGHT')),
  note TEXT NOT NULL DEFAULT '',
  author_id TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX nurse_notes_by_admission ON nurse_notes(admission_id, created_at);

-- Measurements are kept as typed: the ward writes either temperature scale and free notes.
CREATE TABLE ward_vitals (
  id TEXT PRIMARY KEY,
  admission_id TEXT NOT NULL REFERENCES admissions(id),
  temperature TEXT NOT NULL DEFAULT '',
  pulse TEXT NOT NULL DEFAULT '',
  spo2 TEXT NOT NULL DEFAULT '',
  systolic_bp TEXT NOT NULL DEFAULT '',
  diastolic_bp TEXT NOT NULL DEFAULT '',
  respiratory_rate TEXT NOT NULL DEFAULT '',
  blood_glucose TEXT NOT NULL DEFAULT '',
  gcs_score TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  author_id TEXT NOT NULL REFERENCES staff_users(id),
  recorded_at TEXT NOT NULL
);
CREATE INDEX ward_vitals_by_admission ON ward_vitals(admission_id, recorded_at);

CREATE TABLE bedside_orders (
  id TEXT PRIMARY KEY,
  admission_id TEXT NOT NULL REFERENCES admissions(id),
  order_type TEXT NOT NULL CHECK (order_type IN ('MEDICATION','DIET','NURSING','LAB','OTHER')),
  priority TEXT NOT NULL CHECK (priority IN ('ROUTINE','URGENT','STAT')),
  item_id TEXT,
  item_name TEXT,
  description TEXT NOT NULL DEFAULT '',
  scheduled_at TEXT,
  status TEXT NOT NULL DEFAULT 'PENDING' CHECK (status IN ('PENDING','COMPLETED')),
  -- A LAB order is worked in the laboratory: the lab order made from it, completed at sign-off.
  lab_order_id TEXT REFERENCES lab_orders(id),
  ordered_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  completed_at TEXT,
  completed_by TEXT
);
CREATE INDEX bedside_orders_by_admission ON bedside_orders(admission_id, created_at);
CREATE INDEX bedside_orders_by_lab_order ON bedside_orders(lab_order_id) WHERE lab_order_id IS NOT NULL;
