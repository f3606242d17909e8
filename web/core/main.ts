import { createPinia } from 'pinia'
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import ToastService from 'primevue/toastservice'
import Tooltip from 'primevue/tooltip'
import { createApp } from 'vue'
import 'primeicons/primeicons.css'
import './styles/main.css'
import App from './App.vue'
import { registerVlComponents } from './components/register'
import { closeApp } from './host/bridge'
import { createAppRouter } from './router'
import { installFailsafe } from './startup/crash-overlay'
import { componentErrorHandler } from './startup/error-handler'
import { primeVueOptions } from './theme/preset'

// Start-up, in order: application and state container, page globals, global listeners, plugins,
// shared components, component error handler, mount.
const app = createApp(App)
const pinia = createPinia()
installFailsafe(closeApp)
app.use(pinia)
app.use(createAppRouter())
app.use(PrimeVue, primeVueOptions)
app.use(ConfirmationService)
app.use(ToastService)
app.directive('tooltip', Tooltip)
registerVlComponents(app)
app.config.errorHandler = componentErrorHandler
app.mount('#app')
