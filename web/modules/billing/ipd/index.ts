// The in-patient account's reusable pieces: the census's Billing tab mounts the ledger in its
// centre and the summary (with every account action) in its right panel, each given the
// admission's id; both share one state through useIpdAccount.
export { default as IpdAccountLedger } from './IpdAccountLedger.vue'
export { default as IpdAccountSummary } from './IpdAccountSummary.vue'
export { useIpdAccount } from './useIpdAccount'
export { accountActions } from './account-rules'
