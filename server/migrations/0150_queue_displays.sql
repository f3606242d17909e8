-- Waiting-hall displays: a screen paired once by a code, which then reads only the queues of its
-- departments with a token of its own (stored only as its hash).
CREATE TABLE queue_displays (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  name TEXT NOT NULL,
  pairing_code_hash TEXT,
  pairing_expires_at TEXT,
  token_hash TEXT UNIQUE,
  paired_at TEXT,
  revoked_at TEXT,
  created_by TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX queue_displays_by_facility ON queue_displays(facility_id, created_at);
CREATE INDEX queue_displays_by_code ON queue_displays(pairing_code_hash);

CREATE TABLE queue_display_departments (
  display_id TEXT NOT NULL REFERENCES queue_displays(id),
  position INTEGER NOT NULL,
  department_id TEXT NOT NULL REFERENCES departments(id),
  room TEXT NOT NULL,
  PRIMARY KEY (display_id, position)
);

-- The facility's call-out languages after English and Hindi, each with its own sentence.
CREATE TABLE queue_display_languages (
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  position INTEGER NOT NULL,
  lang TEXT NOT NULL,
  template TEXT NOT NULL,
  PRIMARY KEY (facility_id, position)
);

-- Every call of a token, numbered: a display tells a new call (or a repeated one) from a reload
-- of calls it has already announced.
CREATE TABLE opd_token_calls (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  token_id TEXT NOT NULL,
  called_at TEXT NOT NULL
);
CREATE INDEX opd_token_calls_by_token ON opd_token_calls(token_id, id);
CREATE TRIGGER opd_token_called AFTER UPDATE OF token_status ON opd_tokens
WHEN NEW.token_status = 'CALLED'
BEGIN
  INSERT INTO opd_token_calls (token_id, called_at)
  VALUES (NEW.id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'));
END;
