-- Facilities, departments, staff accounts and sessions.
CREATE TABLE facilities (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  city TEXT,
  type TEXT NOT NULL DEFAULT 'HOSPITAL',
  address TEXT,
  -- The facility's offset from UTC; calendar days (token numbering, ages) follow it.
  utc_offset_minutes INTEGER NOT NULL DEFAULT 330,
  created_at TEXT NOT NULL
);

CREATE TABLE departments (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  name TEXT NOT NULL,
  specialty TEXT,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL
);
CREATE INDEX departments_by_facility ON departments(facility_id, name);

CREATE TABLE staff_users (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  username TEXT NOT NULL UNIQUE COLLATE NOCASE,
  email TEXT,
  name TEXT NOT NULL,
  role TEXT NOT NULL CHECK (role IN ('ADMIN','DOCTOR','NURSE','RECEPTIONIST','PHARMACIST','LAB_TECH')),
  is_active INTEGER NOT NULL DEFAULT 1,
  password_hash TEXT NOT NULL,
  department_id TEXT REFERENCES departments(id),
  opd_fee_paise INTEGER,
  created_at TEXT NOT NULL
);
CREATE INDEX staff_users_by_facility_role ON staff_users(facility_id, role);

CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL,
  revoked_at TEXT,
  revoke_reason TEXT
);

-- Refresh tokens are kept only as hashes. A rotated token stays so that its reuse is detected.
CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES sessions(id),
  created_at TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  rotated_at TEXT
);
CREATE INDEX refresh_tokens_by_session ON refresh_tokens(session_id);
