import { createPinia } from 'pinia'
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import ToastService from 'primevue/toastservice'
import { createApp } from 'vue'
import 'primeicons/primeicons.css'
import './styles/main.css'
import App from './App.vue'
import { registerVlComponents } from './components/register'
import { closeApp } from './host/bridge'
import { createAppRouter } from './router'
import { installFailsafe } from './startup/crash-overlay'
import { componentErrorHandler } from './startup/error-handler'
import { watchFirstScreen } from './startup/first-screen'
import { deferToolkitParts } from './startup/full-toolkit'
import { primeVueOptions } from './theme/preset'

// Start-up, in order: application and state container, page globals, global listeners, plugins,
// shared components, component error handler, mount.
const app = createApp(App)
const pinia = createPinia()
installFailsafe(closeApp)
const router = createAppRouter()
watchFirstScreen(router)
app.use(pinia)
app.use(router)
app.use(PrimeVue, primeVueOptions)
app.use(ConfirmationService)
app.use(ToastService)
deferToolkitParts(app) // the tooltip directive and the other components' tokens
registerVlComponents(app)
app.config.errorHandler = componentErrorHandler
app.mount('#app')
