import { defineModule } from '@/core/modules/define'

// The administration area: its own frame under /admin (administrators only, guarded by core),
// the dashboard, staff and audit, facility set-up, charges and fees, and the referral programme.
// The catalogue screens under /admin/catalogue come from the laboratory and pharmacy modules.
export default defineModule({
  id: 'admin',
  adminFrame: () => import('./AdminLayout.vue'),
  adminRoutes: [
    { path: 'dashboard', component: () => import('./dashboard/AdminDashboard.vue') },
    { path: 'system/users', component: () => import('./system/StaffUsersView.vue') },
    { path: 'system/audit', component: () => import('./system/AuditLogView.vue') },
    { path: 'facility/config', component: () => import('./facility/FacilityConfigView.vue') },
    { path: 'facility/departments', component: () => import('./facility/DepartmentsView.vue') },
    { path: 'facility/displays', component: () => import('./displays/QueueDisplaysView.vue') },
    {
      path: 'facility/wards',
      name: 'AdminWardBedSetup',
      component: () => import('./facility/WardBedSetup.vue'),
    },
    { path: 'billing/charges', component: () => import('./billing/ChargeCatalogView.vue') },
    { path: 'billing/fees/doctors', component: () => import('./billing/DoctorFeeView.vue') },
    {
      path: 'billing/referral/doctors',
      name: 'ReferralDoctors',
      component: () => import('./referral/ReferralDoctorsView.vue'),
    },
    {
      path: 'billing/referral/vouchers',
      name: 'ReferralVouchers',
      component: () => import('./referral/ReferralVouchersView.vue'),
    },
    {
      path: 'billing/referral/report',
      name: 'ReferralReport',
      component: () => import('./referral/ReferralReportView.vue'),
    },
  ],
  shortcuts: [{ keys: 'Ctrl+Shift+A', action: { to: '/admin/dashboard' }, roles: ['ADMIN'] }],
  palette: [
    {
      label: 'Hall Displays',
      icon: 'pi pi-desktop',
      action: { to: '/admin/facility/displays' },
      roles: ['ADMIN'],
    },
    {
      label: 'Admin Dashboard',
      icon: 'pi pi-shield',
      action: { to: '/admin/dashboard' },
      roles: ['ADMIN'],
    },
  ],
})
