import { defineModule } from '@/core/modules/define'

// Billing: the /billing workspace with outpatient invoices and the in-patient accounts as tabs.
// It lends screens to other modules' tab lists (walk-in billing and the collection report to the
// laboratory, the daily collection report to the in-patient module) and the in-patient account to
// the census's Billing tab; without billing those entries are disabled and the tab is absent.
export default defineModule({
  id: 'billing',
  page: '/billing',
  menu: {
    label: 'Billing',
    icon: 'pi pi-receipt',
    order: 60,
    items: [
      { id: 'billing.dashboard', label: 'Billing Dashboard', action: { to: '/billing' } },
      'separator',
      { id: 'billing.opd', label: 'OPD Billing', action: { open: 'opd' } },
      { id: 'billing.ipd', label: 'IPD Billing', action: { open: 'ipd' } },
    ],
  },
  routes: [{ path: '/billing', component: () => import('./BillingLayout.vue') }],
  targets: {
    opd: {
      tabId: 'billing.opd',
      label: 'OPD Billing',
      component: () => import('./opd/OpdBillingView.vue'),
      leftPanel: null,
      rightPanel: null,
    },
    ipd: {
      tabId: 'billing.ipd',
      label: 'IPD Billing',
      component: () => import('./ipd/IpdBillingView.vue'),
      leftPanel: null,
      rightPanel: null,
    },
  },
  lendsTargets: {
    lab: {
      walkin: {
        tabId: 'zodoza.walkin',
        label: 'Walk-in Billing',
        component: () => import('./walkin/WalkinBillingView.vue'),
        icon: 'vl-flask',
      },
      collection: {
        tabId: 'zodoza.collection',
        label: 'Collection Report',
        component: () => import('./reports/CollectionReportView.vue'),
        icon: 'vl-flask',
      },
    },
    ipd: {
      /** The day's collection, in-patient and OPD. */
      'reports.daily': {
        tabId: 'ipd.reports.daily',
        label: 'Daily Collection',
        component: () => import('./reports/DailyCollectionReport.vue'),
        leftPanel: null,
        rightPanel: null,
      },
    },
  },
  slots: {
    // The census's Billing tab: the admission's ledger in the centre, the summary (with every
    // account action) in the right panel, each given `admissionId`; both share one account store.
    'ipd.census.billing': {
      component: () => import('./ipd/IpdAccountLedger.vue'),
      rightPanel: () => import('./ipd/IpdAccountSummary.vue'),
    },
  },
})
