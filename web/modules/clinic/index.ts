import { defineModule } from '@/core/modules/define'

// The outpatient clinic: the /opd workspace with the OPD queue board and the doctor's desk tabs.
export default defineModule({
  id: 'opd',
  routes: [{ path: '/opd', component: () => import('./RuzodoRuzoLayout.vue') }],
  targets: {
    queue: {
      tabId: 'ruzodoruzo.queue',
      label: 'OPD Queue',
      component: () => import('./queue/OpdQueueView.vue'),
      icon: 'vl-stethoscope',
    },
    dirirar: {
      tabId: 'ruzodoruzo.dirirar',
      label: 'DirIrar',
      component: () => import('./desk/DirIrarView.vue'),
      icon: 'vl-stethoscope',
    },
    /** A further desk opened on one visit: options `visitId`, `departmentId`, `label`. */
    desk: {
      tabId: (options) => `ruzodoruzo.dirirar.${String(options.visitId)}`,
      label: (options) => `DirIrar: ${String(options.label ?? '')}`,
      component: () => import('./desk/DirIrarView.vue'),
      icon: 'pi pi-user',
      props: (options) => ({
        visitId: String(options.visitId),
        departmentId: String(options.departmentId ?? ''),
      }),
    },
  },
})
