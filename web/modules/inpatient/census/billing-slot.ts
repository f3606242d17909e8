import { defineAsyncComponent, type Component } from 'vue'
import { slotPiece } from '@/core/modules/registry'
import { CENSUS_TABS } from './census-forms'

// The census's Billing tab is the slot 'ipd.census.billing': the account ledger (centre) and
// summary (right panel) another module lends, given `admissionId`. Without it the tab is absent.
export const BILLING_SLOT = 'ipd.census.billing'

export interface BillingPieces {
  ledger: Component
  summary: Component | null
}

/** The lent account pieces, or null when no installed module fills the slot. */
export function billingPieces(): BillingPieces | null {
  const piece = slotPiece(BILLING_SLOT)
  if (!piece) return null
  return {
    ledger: defineAsyncComponent(piece.component),
    summary: piece.rightPanel ? defineAsyncComponent(piece.rightPanel) : null,
  }
}

/** The census's tabs, Billing only while the slot is filled. */
export function censusTabs() {
  return slotPiece(BILLING_SLOT) ? CENSUS_TABS : CENSUS_TABS.filter((t) => t.key !== 'billing')
}
