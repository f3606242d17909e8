import { defineModule } from '@/core/modules/define'

// In-patient care ("ZuruVAV"): the /ipd workspace with the live bed map and admitted patients,
// admission, the admission register and each patient's census with its ward rounds.
export default defineModule({
  id: 'ipd',
  menuId: 'zuruvav',
  page: '/ipd',
  menu: {
    label: 'ZuruVAV',
    icon: 'vl-bed',
    order: 30,
    items: [
      { id: 'zuruvav.dashboard', label: 'IPD Dashboard', action: { to: '/ipd' } },
      'separator',
      { id: 'zuruvav.bedmap', label: 'Bed Map', action: { to: '/ipd' } },
      { id: 'zuruvav.admit', label: 'Admit Patient', action: { open: 'admit' } },
      { id: 'zuruvav.ot', label: 'OT Schedule', action: { open: 'ot' } },
      'separator',
      { id: 'zuruvav.billing', label: 'IPD Billing', action: { module: 'billing', open: 'ipd' } },
      { id: 'zuruvav.register', label: 'Admission Register', action: { open: 'register' } },
      'separator',
      {
        id: 'zuruvav.daily-report',
        label: 'Daily Collection Report',
        action: { open: 'reports.daily' },
      },
      'separator',
      { id: 'zuruvav.nabh', label: 'NABH Incidents', action: { open: 'nabh' } },
    ],
  },
  shortcuts: [
    { keys: 'Ctrl+Shift+I', action: { to: '/ipd' } },
    { keys: 'Ctrl+B', action: { to: '/ipd' } },
  ],
  palette: [{ label: 'ZuruVAV', icon: 'vl-bed', action: { to: '/ipd' } }],
  routes: [{ path: '/ipd', component: () => import('./ZuruVavLayout.vue') }],
  targets: {
    admit: {
      tabId: 'ipd.admit',
      label: 'Admit Patient',
      component: () => import('./admit/AdmitPatient.vue'),
      leftPanel: null,
      rightPanel: null,
      icon: 'vl-bed',
      props: (options) => ({
        patient: typeof options.patient === 'string' ? options.patient : undefined,
        visit: typeof options.visit === 'string' ? options.visit : undefined,
        ward: typeof options.ward === 'string' ? options.ward : undefined,
        bed: typeof options.bed === 'string' ? options.bed : undefined,
      }),
    },
    /** The theatre schedule from the menu and the dashboard. */
    ot: {
      tabId: 'ipd.ot',
      label: 'OT Schedule',
      component: () => import('./theatre/OtSchedule.vue'),
      leftPanel: null,
      rightPanel: null,
      icon: 'pi pi-calendar',
    },
    /** The theatre schedule from a census: option `admissionId`, the patient to book. */
    'ot-census': {
      tabId: 'ot-schedule',
      label: 'OT Schedule',
      component: () => import('./theatre/OtSchedule.vue'),
      icon: 'pi pi-calendar',
      props: (options) =>
        typeof options.admissionId === 'string' ? { admissionId: options.admissionId } : {},
    },
    register: {
      tabId: 'ipd.register',
      label: 'Admission Register',
      component: () => import('./register/AdmissionRegister.vue'),
      leftPanel: null,
      rightPanel: null,
      icon: 'vl-bed',
    },
    // The day's collection (target reports.daily) is lent by the billing module's descriptor.
    /** In-patient quality indicators, computed by the server from the facility's records. */
    nabh: {
      tabId: 'ipd.nabh',
      label: 'NABH',
      component: () => import('./nabh/NabhIpd.vue'),
      leftPanel: null,
      rightPanel: null,
      icon: 'vl-bed',
    },
    /** One admitted patient's census: options `id`, when known `label`, and `tab` to open on. */
    census: {
      tabId: (options) => `ipd.census.${String(options.id)}`,
      label: (options) =>
        typeof options.label === 'string' && options.label
          ? options.label
          : `Census - ${String(options.id)}`,
      // its Billing tab is the slot 'ipd.census.billing' (the billing module's account pieces)
      component: () => import('./census/PatientCensus.vue'),
      leftPanel: () => import('./census/CensusLeftPanel.vue'),
      rightPanel: () => import('./census/CensusRightPanel.vue'),
      icon: 'pi pi-user',
      props: (options) => ({
        admissionId: String(options.id),
        ...(typeof options.tab === 'string' ? { initialTab: options.tab } : {}),
      }),
    },
    /** The discharge of one admission: option `id`. */
    discharge: {
      tabId: (options) => `discharge-${String(options.id)}`,
      label: 'Discharge',
      component: () => import('./discharge/DischargeWorkflow.vue'),
      icon: 'pi pi-sign-out',
      props: (options) => ({ admissionId: String(options.id) }),
    },
  },
})
