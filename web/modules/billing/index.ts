import { defineModule } from '@/core/modules/define'

// Billing: the /billing workspace with outpatient invoices and the in-patient accounts as tabs.
// Its screens shown in other modules' tab lists (walk-in billing and the collection report in the
// laboratory, the daily collection report in the in-patient module) and the in-patient account's
// pieces are given to other modules by public.ts alone.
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
})
