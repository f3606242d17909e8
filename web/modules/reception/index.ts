import { defineModule } from '@/core/modules/define'

// Reception and the patient registry: registration, the reception workspace with its patient
// tabs, the /patients routes (directory, search, profile) and the visit-start dialog.
export default defineModule({
  id: 'reception',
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
