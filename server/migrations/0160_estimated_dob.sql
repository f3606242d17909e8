-- A date of birth worked out from an age given at registration (the person did not know the
-- date) is marked, so that screens can say it is an estimate.
ALTER TABLE patients ADD COLUMN dob_estimated INTEGER NOT NULL DEFAULT 0;
