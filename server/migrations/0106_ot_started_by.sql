-- Who opened the theatre for a case: the start may be confirmed with items of the pre-operative
-- checklist still open, and the record says who took that decision.
ALTER TABLE ot_schedules ADD COLUMN started_by TEXT REFERENCES staff_users(id);
