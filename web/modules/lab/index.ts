import { defineModule } from '@/core/modules/define'

// The laboratory ("ZodOza"): the /lab workspace with accession, the result worklist, report
// sign-off and the QC log as tabs, and the test catalogue (also the administration area's
// "Lab Tests" screen).
export default defineModule({
  id: 'lab',
  menuId: 'zodoza',
  page: '/lab',
  menu: {
    label: 'ZodOza',
    icon: 'vl-flask',
    order: 50,
    items: [
      { id: 'zodoza.dashboard', label: 'Lab Dashboard', action: { to: '/lab' } },
      'separator',
      { id: 'zodoza.walkin', label: 'Walk-in Billing', action: { open: 'walkin' } },
      { id: 'zodoza.accession', label: 'Sample Accession', action: { open: 'accession' } },
      { id: 'zodoza.worklist', label: 'Worklist', action: { open: 'worklist' } },
      { id: 'zodoza.signoff', label: 'Report Signoff', action: { open: 'signoff' } },
      'separator',
      { id: 'zodoza.qc', label: 'QC Logs', action: { open: 'qc' } },
      { id: 'zodoza.catalogue', label: 'Test Catalog', action: { open: 'catalogue' } },
      'separator',
      { id: 'zodoza.collection', label: 'Collection Report', action: { open: 'collection' } },
    ],
  },
  shortcuts: [{ keys: 'Ctrl+Shift+L', action: { to: '/lab' } }],
  palette: [{ label: 'ZodOza', icon: 'vl-flask', action: { to: '/lab' } }],
  routes: [{ path: '/lab', component: () => import('./ZodOzaLayout.vue') }],
  adminRoutes: [
    {
      path: 'catalogue/lab-tests',
      name: 'AdminTestMaster',
      component: () => import('./catalogue/TestMasterView.vue'),
    },
  ],
  targets: {
    // Walk-in billing and the collection report (targets walkin and collection) are lent by the
    // billing module's descriptor; without billing their menu entries are disabled.
    accession: {
      tabId: 'zodoza.accession',
      label: 'Accession',
      component: () => import('./accession/SampleAccessionView.vue'),
      icon: 'vl-flask',
    },
    worklist: {
      tabId: 'zodoza.worklist',
      label: 'Worklist',
      component: () => import('./results/WorklistView.vue'),
      icon: 'vl-flask',
    },
    signoff: {
      tabId: 'zodoza.signoff',
      label: 'Report Signoff',
      component: () => import('./results/ReportSignoffView.vue'),
      icon: 'vl-flask',
    },
    qc: {
      tabId: 'zodoza.qc',
      label: 'QC Logs',
      component: () => import('./qc/QCLogView.vue'),
      icon: 'vl-flask',
    },
    catalogue: {
      tabId: 'zodoza.catalogue',
      label: 'Test Catalog',
      component: () => import('./catalogue/TestMasterView.vue'),
      icon: 'vl-flask',
    },
  },
})
