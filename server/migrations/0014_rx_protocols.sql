-- The desk's prescription suggestions: a facility's treatment protocols, each for an ICD-10 code
-- (a category such as J02 covers J02.0 to J02.9) and the words a diagnosis is written with, and
-- the formulary lines it suggests, in order.
CREATE TABLE rx_protocols (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  icd10_code TEXT NOT NULL,
  name TEXT NOT NULL,
  -- Lower-case words or phrases, separated by '|', that name the condition in a diagnosis.
  match_terms TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  UNIQUE (facility_id, icd10_code)
);

CREATE TABLE rx_protocol_lines (
  protocol_id TEXT NOT NULL REFERENCES rx_protocols(id),
  line_no INTEGER NOT NULL,
  drug_catalog_id TEXT NOT NULL REFERENCES drug_catalog(id),
  dosage TEXT NOT NULL DEFAULT '',
  frequency TEXT NOT NULL DEFAULT '',
  duration TEXT NOT NULL DEFAULT '',
  instructions TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (protocol_id, line_no)
);
