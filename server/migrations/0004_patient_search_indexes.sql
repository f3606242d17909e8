-- Name indexes that also hold the full name, so that a search with further words checks them
-- in the index instead of reading every candidate's row.
DROP INDEX patients_first_name;
DROP INDEX patients_last_name;
CREATE INDEX patients_first_name_full ON patients(facility_id, first_name_lc, full_name_lc);
CREATE INDEX patients_last_name_full ON patients(facility_id, last_name_lc, full_name_lc);
