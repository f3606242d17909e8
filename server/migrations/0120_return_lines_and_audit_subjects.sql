-- A unit returned through a patient's dispense log is booked against the sale line it left on, so
-- each line knows what of it may still come back; standalone returns name no line.
ALTER TABLE drug_return_items ADD COLUMN dispense_item_id TEXT REFERENCES dispense_items(id);
CREATE INDEX drug_return_items_by_sale_line ON drug_return_items(dispense_item_id);

-- Whose account or which item an audit entry changed, in words a reader knows ("Asha Rao
-- <asha@example.in>", "Consultation (CONS-01)"); empty for entries that name none.
ALTER TABLE audit_log ADD COLUMN subject TEXT;
