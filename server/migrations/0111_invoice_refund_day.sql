-- The cash reports read refunds by the day they were made, as they read payments by theirs.
CREATE INDEX invoices_refunded_day ON invoices(facility_id, refunded_date);
