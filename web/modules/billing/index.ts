import { defineModule } from '@/core/modules/define'

// Billing: the /billing workspace with outpatient invoices and the in-patient accounts as tabs.
// Its screens shown in other modules' tab lists (walk-in billing and the collection report in the
// laboratory, the daily collection report in the in-patient module) are named by those modules'
// descriptors and loaded from this folder.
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
    // One admission's ledger with its summary, for the accounts list while the census (which
    // shows the same two components on its Billing tab) is not installed.
    account: {
      tabId: (options) => `billing.account.${String(options.id)}`,
      label: (options) => `Account - ${String(options.label ?? options.id)}`,
      component: () => import('./ipd/IpdAccountView.vue'),
      leftPanel: null,
      rightPanel: null,
      props: (options) => ({ admissionId: String(options.id) }),
    },
    // The in-patient module shows this report in its own tab list; until it is installed the
    // billing hub opens it here.
    daily: {
      tabId: 'billing.reports.daily',
      label: 'Daily Collection',
      component: () => import('./reports/DailyCollectionReport.vue'),
      leftPanel: null,
      rightPanel: null,
    },
  },
})
