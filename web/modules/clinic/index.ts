import { defineModule } from '@/core/modules/define'

// The outpatient clinic: the /opd workspace with the OPD queue board and the doctor's desk tabs.
export default defineModule({
  id: 'opd',
  menuId: 'ruzodoruzo',
  page: '/opd',
  menu: {
    label: 'RuzodoRuzo',
    icon: 'vl-stethoscope',
    order: 20,
    items: [
      { id: 'ruzodoruzo.dashboard', label: 'OPD Dashboard', action: { to: '/opd' } },
      'separator',
      { id: 'ruzodoruzo.queue', label: 'OPD Queue', action: { open: 'queue' } },
      { id: 'ruzodoruzo.dirirar', label: 'DirIrar (Consultation)', action: { open: 'dirirar' } },
      { id: 'ruzodoruzo.daycare', label: 'Daycare', action: { open: 'daycare' } },
      'separator',
      {
        id: 'ruzodoruzo.billing',
        label: 'OPD Billing',
        action: { module: 'billing', open: 'opd' },
      },
    ],
  },
  shortcuts: [
    { keys: 'Ctrl+Shift+C', action: { to: '/opd' } },
    { keys: 'Ctrl+Q', action: { open: 'queue' } },
    { keys: 'Ctrl+D', action: { open: 'dirirar' } },
  ],
  palette: [{ label: 'RuzodoRuzo', icon: 'vl-stethoscope', action: { to: '/opd' } }],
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
    daycare: {
      tabId: 'ruzodoruzo.daycare',
      label: 'Daycare',
      component: () => import('./daycare/DaycareView.vue'),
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
