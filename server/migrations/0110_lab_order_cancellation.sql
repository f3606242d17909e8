-- A lab order whose sale was refunded is cancelled: its tests are no longer collected, resulted or
-- signed off. Reports already signed off stay as they are.
ALTER TABLE lab_orders ADD COLUMN cancelled_at TEXT;
