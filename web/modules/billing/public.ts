import { defineAsyncComponent } from 'vue'

// What other modules may use of billing: every other file of this folder is its own. Screens and
// pieces are loaded on first use, so a descriptor may name them without pulling them in.

/** Walk-in billing and the collection report, shown in the laboratory's tab list. */
export const WalkinBillingScreen = () => import('./walkin/WalkinBillingView.vue')
export const CollectionReportScreen = () => import('./reports/CollectionReportView.vue')

/** The day's collection (in-patient and OPD), shown in the in-patient module's tab list. */
export const DailyCollectionScreen = () => import('./reports/DailyCollectionReport.vue')

/**
 * The in-patient account's pieces: a census's Billing tab mounts the ledger in its centre and the
 * summary (with every account action) in its right panel, each given the admission's id; both
 * share one state through useIpdAccount.
 */
export const IpdAccountLedger = defineAsyncComponent(() => import('./ipd/IpdAccountLedger.vue'))
export const IpdAccountSummary = defineAsyncComponent(() => import('./ipd/IpdAccountSummary.vue'))
