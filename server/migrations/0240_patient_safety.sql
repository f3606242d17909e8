-- Patient safety at the point of care: recorded allergies, the drug-class and interaction table
-- the checks read, the overrides that let a flagged line through, and the desk's prescriptions
-- that reach the pharmacy.

-- A recorded allergy. Removing one keeps the row (who removed it and when) for the record.
CREATE TABLE patient_allergies (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  allergen TEXT NOT NULL,
  allergen_type TEXT NOT NULL CHECK (allergen_type IN ('DRUG','CLASS','OTHER')),
  drug_id TEXT REFERENCES drug_catalog(id),
  class_code TEXT,
  reaction TEXT NOT NULL DEFAULT '',
  severity TEXT NOT NULL CHECK (severity IN ('MILD','MODERATE','SEVERE')),
  recorded_by TEXT NOT NULL REFERENCES staff_users(id),
  recorded_at TEXT NOT NULL,
  removed_by TEXT REFERENCES staff_users(id),
  removed_at TEXT
);
CREATE INDEX patient_allergies_by_patient ON patient_allergies(patient_id, recorded_at)
  WHERE removed_at IS NULL;

-- "No known drug allergies" is a statement someone made, kept apart from never having asked.
-- Recording a drug or class allergy withdraws it.
CREATE TABLE patient_allergy_statements (
  patient_id TEXT PRIMARY KEY REFERENCES patients(id),
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  no_known_drug_allergies INTEGER NOT NULL CHECK (no_known_drug_allergies IN (0, 1)),
  recorded_by TEXT NOT NULL REFERENCES staff_users(id),
  recorded_at TEXT NOT NULL
);

-- The drug knowledge the checks read, one version in force at a time. Terms are lower-case
-- ingredient names ("amoxicillin") or class codes ("PENICILLINS"); a catalogue drug is matched
-- by the ingredients of its generic name.
CREATE TABLE drug_table_versions (
  id INTEGER PRIMARY KEY,
  version TEXT NOT NULL UNIQUE,
  in_force INTEGER NOT NULL DEFAULT 0 CHECK (in_force IN (0, 1)),
  imported_by TEXT REFERENCES staff_users(id),
  imported_at TEXT NOT NULL
);
CREATE UNIQUE INDEX drug_table_in_force ON drug_table_versions(in_force) WHERE in_force = 1;

CREATE TABLE drug_class_members (
  version_id INTEGER NOT NULL REFERENCES drug_table_versions(id),
  class_code TEXT NOT NULL,
  class_name TEXT NOT NULL,
  ingredient TEXT NOT NULL,
  PRIMARY KEY (version_id, class_code, ingredient)
);

CREATE TABLE drug_interactions (
  version_id INTEGER NOT NULL REFERENCES drug_table_versions(id),
  first_term TEXT NOT NULL,
  second_term TEXT NOT NULL,
  severity TEXT NOT NULL CHECK (severity IN ('CONTRAINDICATED','MAJOR','MINOR')),
  reason TEXT NOT NULL,
  PRIMARY KEY (version_id, first_term, second_term)
);

-- A flagged line let through: who, when, why, which alerts (as they were shown), and the record
-- the override belongs to (a dispense, a bedside order, a prescription).
CREATE TABLE safety_overrides (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  context TEXT NOT NULL CHECK (context IN ('PRESCRIBING','WARD_ORDER','DISPENSING')),
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  reason TEXT NOT NULL,
  alerts TEXT NOT NULL,
  table_version TEXT NOT NULL,
  overridden_by TEXT NOT NULL REFERENCES staff_users(id),
  created_at TEXT NOT NULL
);
CREATE INDEX safety_overrides_by_patient ON safety_overrides(patient_id, created_at);

-- The desk's prescription as the pharmacy receives it. PENDING until a sale takes any of it,
-- PARTIAL while some is left, DISPENSED when nothing is, CANCELLED by its doctor.
CREATE TABLE prescriptions (
  id TEXT PRIMARY KEY,
  facility_id TEXT NOT NULL REFERENCES facilities(id),
  patient_id TEXT NOT NULL REFERENCES patients(id),
  visit_id TEXT REFERENCES opd_visits(id),
  doctor_id TEXT NOT NULL REFERENCES staff_users(id),
  status TEXT NOT NULL DEFAULT 'PENDING'
    CHECK (status IN ('PENDING','PARTIAL','DISPENSED','CANCELLED')),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  cancelled_at TEXT
);
CREATE INDEX prescriptions_by_status ON prescriptions(facility_id, status, created_at);
CREATE UNIQUE INDEX prescriptions_open_per_visit ON prescriptions(visit_id)
  WHERE visit_id IS NOT NULL AND status IN ('PENDING','PARTIAL');

-- `quantity` is the units to hand over when the frequency and duration give it (else the counter
-- asks); `dispensed` counts what sales against the prescription took.
CREATE TABLE prescription_lines (
  prescription_id TEXT NOT NULL REFERENCES prescriptions(id),
  line_no INTEGER NOT NULL,
  drug_id TEXT REFERENCES drug_catalog(id),
  drug_name TEXT NOT NULL,
  dosage TEXT NOT NULL DEFAULT '',
  frequency TEXT NOT NULL DEFAULT '',
  duration TEXT NOT NULL DEFAULT '',
  instructions TEXT NOT NULL DEFAULT '',
  quantity INTEGER CHECK (quantity IS NULL OR quantity > 0),
  dispensed INTEGER NOT NULL DEFAULT 0 CHECK (dispensed >= 0),
  PRIMARY KEY (prescription_id, line_no)
);

ALTER TABLE dispenses ADD COLUMN prescription_id TEXT REFERENCES prescriptions(id);

-- The first version of the drug table: classes and well-known interactions covering the demo
-- formulary. Administrators replace it by importing a newer version from CSV.
INSERT INTO drug_table_versions (id, version, in_force, imported_by, imported_at)
VALUES (1, 'VDT-1', 1, NULL, '2026-12-01T00:00:00Z');

INSERT INTO drug_class_members (version_id, class_code, class_name, ingredient) VALUES
  (1, 'PENICILLINS', 'Penicillins', 'amoxicillin'),
  (1, 'PENICILLINS', 'Penicillins', 'ampicillin'),
  (1, 'PENICILLINS', 'Penicillins', 'cloxacillin'),
  (1, 'PENICILLINS', 'Penicillins', 'flucloxacillin'),
  (1, 'PENICILLINS', 'Penicillins', 'benzylpenicillin'),
  (1, 'PENICILLINS', 'Penicillins', 'phenoxymethylpenicillin'),
  (1, 'PENICILLINS', 'Penicillins', 'piperacillin'),
  (1, 'CEPHALOSPORINS', 'Cephalosporins', 'cefixime'),
  (1, 'CEPHALOSPORINS', 'Cephalosporins', 'ceftriaxone'),
  (1, 'CEPHALOSPORINS', 'Cephalosporins', 'cefuroxime'),
  (1, 'CEPHALOSPORINS', 'Cephalosporins', 'cephalexin'),
  (1, 'CEPHALOSPORINS', 'Cephalosporins', 'cefpodoxime'),
  (1, 'MACROLIDES', 'Macrolides', 'azithromycin'),
  (1, 'MACROLIDES', 'Macrolides', 'clarithromycin'),
  (1, 'MACROLIDES', 'Macrolides', 'erythromycin'),
  (1, 'FLUOROQUINOLONES', 'Fluoroquinolones', 'ciprofloxacin'),
  (1, 'FLUOROQUINOLONES', 'Fluoroquinolones', 'levofloxacin'),
  (1, 'FLUOROQUINOLONES', 'Fluoroquinolones', 'ofloxacin'),
  (1, 'FLUOROQUINOLONES', 'Fluoroquinolones', 'norfloxacin'),
  (1, 'FLUOROQUINOLONES', 'Fluoroquinolones', 'moxifloxacin'),
  (1, 'TETRACYCLINES', 'Tetracyclines', 'doxycycline'),
  (1, 'TETRACYCLINES', 'Tetracyclines', 'minocycline'),
  (1, 'SULFONAMIDES', 'Sulfonamides', 'sulfamethoxazole'),
  (1, 'SULFONAMIDES', 'Sulfonamides', 'sulfadiazine'),
  (1, 'SULFONAMIDES', 'Sulfonamides', 'sulfasalazine'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'ibuprofen'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'diclofenac'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'aceclofenac'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'nimesulide'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'naproxen'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'ketorolac'),
  (1, 'NSAIDS', 'Non-steroidal anti-inflammatory drugs', 'mefenamic acid'),
  (1, 'OPIOIDS', 'Opioid analgesics', 'tramadol'),
  (1, 'OPIOIDS', 'Opioid analgesics', 'codeine phosphate'),
  (1, 'OPIOIDS', 'Opioid analgesics', 'morphine'),
  (1, 'OPIOIDS', 'Opioid analgesics', 'tapentadol'),
  (1, 'BENZODIAZEPINES', 'Benzodiazepines', 'alprazolam'),
  (1, 'BENZODIAZEPINES', 'Benzodiazepines', 'clonazepam'),
  (1, 'BENZODIAZEPINES', 'Benzodiazepines', 'diazepam'),
  (1, 'BENZODIAZEPINES', 'Benzodiazepines', 'lorazepam'),
  (1, 'STATINS', 'Statins', 'atorvastatin'),
  (1, 'STATINS', 'Statins', 'rosuvastatin'),
  (1, 'STATINS', 'Statins', 'simvastatin'),
  (1, 'PPIS', 'Proton-pump inhibitors', 'omeprazole'),
  (1, 'PPIS', 'Proton-pump inhibitors', 'pantoprazole'),
  (1, 'PPIS', 'Proton-pump inhibitors', 'esomeprazole'),
  (1, 'PPIS', 'Proton-pump inhibitors', 'rabeprazole'),
  (1, 'ARBS', 'Angiotensin receptor blockers', 'telmisartan'),
  (1, 'ARBS', 'Angiotensin receptor blockers', 'losartan'),
  (1, 'CORTICOSTEROIDS', 'Corticosteroids', 'dexamethasone'),
  (1, 'CORTICOSTEROIDS', 'Corticosteroids', 'prednisolone'),
  (1, 'CORTICOSTEROIDS', 'Corticosteroids', 'hydrocortisone'),
  (1, 'SULFONYLUREAS', 'Sulfonylureas', 'glimepiride'),
  (1, 'SULFONYLUREAS', 'Sulfonylureas', 'gliclazide'),
  (1, 'SULFONYLUREAS', 'Sulfonylureas', 'glibenclamide'),
  (1, 'INSULINS', 'Insulins', 'insulin glargine'),
  (1, 'INSULINS', 'Insulins', 'human insulin'),
  (1, 'ANTACIDS', 'Antacids and mineral supplements', 'milk of magnesia'),
  (1, 'ANTACIDS', 'Antacids and mineral supplements', 'calcium'),
  (1, 'ANTACIDS', 'Antacids and mineral supplements', 'aluminium hydroxide');

INSERT INTO drug_interactions (version_id, first_term, second_term, severity, reason) VALUES
  (1, 'warfarin', 'aspirin', 'MAJOR', 'Bleeding risk: aspirin adds antiplatelet action and gastric injury to anticoagulation'),
  (1, 'warfarin', 'NSAIDS', 'MAJOR', 'Bleeding risk: NSAIDs add antiplatelet action and gastric injury to anticoagulation'),
  (1, 'warfarin', 'clopidogrel', 'MAJOR', 'Bleeding risk: anticoagulant with an antiplatelet drug'),
  (1, 'warfarin', 'fluconazole', 'MAJOR', 'Fluconazole slows warfarin clearance (CYP2C9): INR rises, bleeding risk'),
  (1, 'warfarin', 'metronidazole', 'MAJOR', 'Metronidazole slows warfarin clearance: INR rises, bleeding risk'),
  (1, 'warfarin', 'FLUOROQUINOLONES', 'MAJOR', 'Fluoroquinolones raise the INR on warfarin: check INR within days'),
  (1, 'warfarin', 'rifampicin', 'MAJOR', 'Rifampicin speeds warfarin clearance: loss of anticoagulation'),
  (1, 'clopidogrel', 'omeprazole', 'MAJOR', 'Omeprazole blocks clopidogrel activation (CYP2C19): weaker antiplatelet effect; prefer pantoprazole'),
  (1, 'OPIOIDS', 'BENZODIAZEPINES', 'MAJOR', 'Opioid with a benzodiazepine: profound sedation and respiratory depression'),
  (1, 'OPIOIDS', 'zolpidem', 'MAJOR', 'Opioid with zolpidem: additive sedation and respiratory depression'),
  (1, 'BENZODIAZEPINES', 'zolpidem', 'MAJOR', 'Two sedative-hypnotics together: additive sedation, falls'),
  (1, 'domperidone', 'fluconazole', 'CONTRAINDICATED', 'Domperidone with fluconazole: QT prolongation and ventricular arrhythmia'),
  (1, 'domperidone', 'MACROLIDES', 'MAJOR', 'Domperidone with a macrolide: QT prolongation'),
  (1, 'FLUOROQUINOLONES', 'theophylline', 'MAJOR', 'Fluoroquinolones raise theophylline levels: seizures, arrhythmia'),
  (1, 'FLUOROQUINOLONES', 'CORTICOSTEROIDS', 'MAJOR', 'Fluoroquinolone with a corticosteroid: tendon rupture risk'),
  (1, 'FLUOROQUINOLONES', 'ANTACIDS', 'MINOR', 'Antacids and calcium bind fluoroquinolones: give two hours apart'),
  (1, 'TETRACYCLINES', 'ANTACIDS', 'MINOR', 'Antacids and calcium bind tetracyclines: give two hours apart'),
  (1, 'levothyroxine', 'ANTACIDS', 'MINOR', 'Calcium and antacids reduce levothyroxine absorption: give four hours apart'),
  (1, 'aspirin', 'clopidogrel', 'MINOR', 'Dual antiplatelet therapy: intended after stenting, watch for bleeding'),
  (1, 'aspirin', 'NSAIDS', 'MINOR', 'NSAIDs blunt low-dose aspirin''s cardioprotection and add gastric risk'),
  (1, 'ARBS', 'NSAIDS', 'MINOR', 'NSAIDs weaken blood-pressure control and strain the kidneys with an ARB'),
  (1, 'furosemide', 'NSAIDS', 'MINOR', 'NSAIDs weaken the diuretic effect of furosemide'),
  (1, 'fluconazole', 'STATINS', 'MINOR', 'Fluconazole raises statin levels: watch for muscle pain'),
  (1, 'fluconazole', 'SULFONYLUREAS', 'MINOR', 'Fluconazole raises sulfonylurea levels: watch blood glucose'),
  (1, 'metoprolol', 'INSULINS', 'MINOR', 'Beta-blockers mask the warning signs of hypoglycaemia'),
  (1, 'metoprolol', 'salbutamol', 'MINOR', 'Beta-blockers oppose salbutamol''s bronchodilation'),
  (1, 'isoniazid', 'rifampicin', 'MINOR', 'Combined liver toxicity: check liver function during treatment'),
  (1, 'tramadol', 'ondansetron', 'MINOR', 'Ondansetron may weaken tramadol''s analgesia; serotonergic effects'),
  (1, 'MACROLIDES', 'ondansetron', 'MINOR', 'Both prolong the QT interval: take care with heart disease');
