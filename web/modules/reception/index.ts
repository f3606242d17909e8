import { defineModule } from '@/core/modules/define'

/** The application-wide tab of the patient search screen. */
const PATIENT_SEARCH = {
  id: 'reception.patients',
  label: 'Patient Search',
  path: '/patients/search',
}

// Reception and the patient registry: registration, the reception workspace with its patient
// tabs, the /patients routes (directory, search, profile) and the visit-start dialog.
export default defineModule({
  id: 'reception',
  page: '/reception',
  menu: {
    label: 'Reception',
    icon: 'pi pi-users',
    order: 10,
    items: [
      { id: 'reception.dashboard', label: 'Dashboard', action: { to: '/reception' } },
      'separator',
      { id: 'reception.new', label: 'Register Patient', action: { open: 'register' } },
      { id: 'reception.search', label: 'Advanced Search', action: { appTab: PATIENT_SEARCH } },
      'separator',
      // Visits start from a patient found on the reception page.
      { id: 'reception.opd', label: 'OPD Admission', action: { to: '/reception' } },
      { id: 'reception.ipd', label: 'IPD Admission', action: { module: 'ipd', open: 'admit' } },
      {
        id: 'reception.daycare',
        label: 'Daycare Admission',
        action: { module: 'opd', open: 'daycare' },
      },
    ],
  },
  shortcuts: [
    { keys: 'Ctrl+Shift+R', action: { to: '/home' } },
    { keys: 'Ctrl+Shift+P', action: { open: 'register' } },
    { keys: 'Ctrl+P', action: { appTab: PATIENT_SEARCH } },
  ],
  palette: [{ label: 'Reception', icon: 'pi pi-users', action: { to: '/home' } }],
  routes: [
    { path: '/reception', component: () => import('./ReceptionLayout.vue') },
    {
      path: '/patients',
      component: () => import('./patients/PatientsLayout.vue'),
      children: [
        { path: '', redirect: '/patients/home' },
        {
          path: 'home',
          name: 'PatientsHome',
          component: () => import('./patients/PatientsHome.vue'),
        },
        {
          path: 'search',
          name: 'PatientsSearch',
          component: () => import('./patients/PatientsSearchView.vue'),
        },
        {
          path: 'new',
          name: 'PatientsNew',
          component: () => import('./patients/PatientsNewView.vue'),
        },
        {
          path: ':id/edit',
          name: 'PatientEdit',
          component: () => import('./profile/PatientEditView.vue'),
        },
        {
          path: ':id',
          name: 'PatientProfile',
          component: () => import('./profile/PatientProfileView.vue'),
        },
      ],
    },
  ],
  targets: {
    register: {
      tabId: 'reception.register',
      label: 'Register Patient',
      component: () => import('./register/ReceptionRegisterView.vue'),
      leftPanel: () => import('./register/ReceptionRegisterProgressPanel.vue'),
      rightPanel: () => import('./register/ReceptionRegisterPreviewPanel.vue'),
    },
    /** A patient's profile as a reception tab: options `id` and `label`. */
    patient: {
      tabId: (options) => `patient.${String(options.id)}`,
      label: (options) => String(options.label ?? ''),
      component: () => import('./profile/PatientProfileView.vue'),
      icon: 'pi pi-user',
      props: (options) => ({ patientId: String(options.id) }),
    },
  },
})
