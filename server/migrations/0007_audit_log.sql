-- Every write of every module leaves one entry: who (null for the system itself), what, which
-- record, and compact particulars without secrets.
CREATE TABLE audit_log (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  user_id TEXT REFERENCES staff_users(id),
  action TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT,
  details TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX audit_log_by_time ON audit_log(facility_id, created_at);
