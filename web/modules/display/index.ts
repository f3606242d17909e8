import { defineModule } from '@/core/modules/define'
import { storedDisplayToken } from './display-token'

// The waiting hall's token display: a screen with a token of its own (paired by code), open
// without sign-in, on a TV or a second monitor. Its administration is in the admin module.
export default defineModule({
  id: 'display',
  standaloneRoutes: [
    {
      path: '/display',
      component: () => import('./HallDisplayView.vue'),
      // An unpaired PC is set up first.
      beforeEnter: () => (storedDisplayToken() ? true : '/display/setup'),
    },
    { path: '/display/setup', component: () => import('./DisplaySetupView.vue') },
  ],
  signInLinks: [{ label: 'Set Up Waiting-Hall Display', to: '/display/setup' }],
})
