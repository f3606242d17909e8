-- Patient registry and the registration form's field configuration.
CREATE TABLE patients (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  mrn TEXT NOT NULL UNIQUE,
  mrn_number INTEGER NOT NULL,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  gender TEXT NOT NULL,
  dob TEXT,
  phone TEXT,
  email TEXT,
  address TEXT,
  blood_group TEXT,
  abha_id TEXT,
  aadhar_last4 TEXT,
  emergency_contact_name TEXT,
  emergency_contact_phone TEXT,
  emergency_contact_relation TEXT,
  occupation TEXT,
  nationality TEXT,
  preferred_language TEXT,
  insurance_provider TEXT,
  insurance_policy_number TEXT,
  referral_source TEXT,
  referral_doctor TEXT,
  referral_notes TEXT,
  sms_consent INTEGER NOT NULL DEFAULT 0,
  email_consent INTEGER NOT NULL DEFAULT 0,
  past_medical_history TEXT,
  photo_url TEXT,
  swasthya_sathi_card TEXT,
  -- Lower-case copies that the search uses with range scans on these indexes.
  first_name_lc TEXT NOT NULL,
  last_name_lc TEXT NOT NULL,
  full_name_lc TEXT NOT NULL,
  mrn_lc TEXT NOT NULL,
  created_by TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX patients_first_name ON patients(facility_id, first_name_lc);
CREATE INDEX patients_last_name ON patients(facility_id, last_name_lc);
CREATE INDEX patients_full_name ON patients(facility_id, full_name_lc);
CREATE INDEX patients_mrn_lc ON patients(facility_id, mrn_lc);
CREATE INDEX patients_mrn_number ON patients(facility_id, mrn_number);
CREATE INDEX patients_phone ON patients(facility_id, phone);

CREATE TABLE counters (
  name TEXT PRIMARY KEY,
  value INTEGER NOT NULL
);

CREATE TABLE registration_field_config (
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  field_key TEXT NOT NULL,
  section TEXT NOT NULL,
  is_visible INTEGER NOT NULL,
  is_required INTEGER NOT NULL,
  display_order INTEGER NOT NULL,
  PRIMARY KEY (facility_id, field_key)
);
