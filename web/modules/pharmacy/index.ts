import { defineModule } from '@/core/modules/define'

// The pharmacy: the /pharmacy workspace with its tabs (inventory, dispensary, purchase orders,
// Rx log, expiry alerts, schedule register, returns) and, in the administration area, the drug
// catalogue and the supplier list.
export default defineModule({
  id: 'pharmacy',
  menuId: 'zirirave',
  page: '/pharmacy',
  roles: ['ADMIN', 'PHARMACIST'],
  menu: {
    label: 'ZirIrave',
    icon: 'vl-pill',
    order: 40,
    roles: ['ADMIN', 'PHARMACIST'],
    items: [
      { id: 'zirirave.dashboard', label: 'Pharmacy Dashboard', action: { to: '/pharmacy' } },
      'separator',
      { id: 'zirirave.inventory', label: 'Inventory', action: { open: 'inventory' } },
      { id: 'zirirave.dispense', label: 'Dispensary', action: { open: 'dispense' } },
      { id: 'zirirave.purchase', label: 'Purchase Orders', action: { open: 'purchase' } },
      { id: 'zirirave.billing', label: 'Rx Log', action: { open: 'billing' } },
      'separator',
      { id: 'zirirave.alerts', label: 'Expiry Alerts', action: { open: 'alerts' } },
      { id: 'zirirave.schedule', label: 'Schedule Register', action: { open: 'schedule' } },
      { id: 'zirirave.returns', label: 'Drug Returns', action: { open: 'returns' } },
    ],
  },
  // Ctrl+Shift+D, bound before Ctrl+G was, stays for the counters used to it: nothing else
  // takes it.
  shortcuts: [
    { keys: 'Ctrl+Shift+M', action: { to: '/pharmacy' } },
    { keys: 'Ctrl+G', action: { open: 'dispense' } },
    { keys: 'Ctrl+Shift+D', action: { open: 'dispense' }, roles: ['ADMIN', 'PHARMACIST'] },
  ],
  palette: [
    {
      label: 'ZirIrave',
      icon: 'vl-pill',
      action: { to: '/pharmacy' },
      roles: ['ADMIN', 'PHARMACIST'],
    },
  ],
  routes: [{ path: '/pharmacy', component: () => import('./ZirIraveLayout.vue') }],
  adminRoutes: [
    {
      path: 'catalogue/drugs',
      name: 'AdminDrugCatalog',
      component: () => import('./catalogue/DrugCatalogView.vue'),
    },
    {
      path: 'catalogue/suppliers',
      name: 'AdminSuppliers',
      component: () => import('./purchase/SuppliersView.vue'),
    },
  ],
  targets: {
    inventory: {
      tabId: 'zirirave.inventory',
      label: 'Inventory',
      component: () => import('./inventory/InventoryView.vue'),
      icon: 'pi pi-box',
    },
    dispense: {
      tabId: 'zirirave.dispense',
      label: 'Dispensary',
      component: () => import('./dispense/DispensaryView.vue'),
      icon: 'pi pi-shopping-cart',
    },
    /** The dispensary filling one pending prescription: options `rxId` and `label`. */
    prescription: {
      tabId: (options) => `zirirave.dispense.${String(options.rxId)}`,
      label: (options) => `Dispense: ${String(options.label ?? '')}`,
      component: () => import('./dispense/DispensaryView.vue'),
      icon: 'pi pi-shopping-cart',
      props: (options) => ({ rxId: String(options.rxId) }),
    },
    purchase: {
      tabId: 'zirirave.purchase',
      label: 'Purchase Orders',
      component: () => import('./purchase/PurchaseOrderView.vue'),
      icon: 'pi pi-truck',
    },
    billing: {
      tabId: 'zirirave.billing',
      label: 'Rx Log',
      component: () => import('./rxlog/ZirIraveBillingView.vue'),
      icon: 'pi pi-list',
    },
    alerts: {
      tabId: 'zirirave.alerts',
      label: 'Expiry Alerts',
      component: () => import('./alerts/ExpiryAlertView.vue'),
      icon: 'pi pi-exclamation-triangle',
    },
    schedule: {
      tabId: 'zirirave.schedule',
      label: 'Schedule Register',
      component: () => import('./register/ScheduleRegisterView.vue'),
      icon: 'pi pi-book',
    },
    returns: {
      tabId: 'zirirave.returns',
      label: 'Drug Returns',
      component: () => import('./returns/DrugReturnView.vue'),
      icon: 'pi pi-replay',
    },
  },
})
