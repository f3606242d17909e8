import { createPinia } from 'pinia'
import { createApp } from 'vue'
import './styles/main.css'
import './styles/print.css'
import App from './App.vue'
import { deferVlComponents } from './components/register'
import { closeApp } from './host/bridge'
import { createAppRouter, loadModuleRoutes } from './router'
import { installFailsafe } from './startup/crash-overlay'
import { componentErrorHandler } from './startup/error-handler'
import { watchFirstScreen } from './startup/first-screen'
import { deferToolkitParts } from './startup/full-toolkit'

// Start-up, in order: application and state container, page globals, global listeners, plugins,
// shared components, component error handler, mount. The component toolkit, the shared
// components' table and the modules come after the first screen and before any other
// (startup/first-screen.ts).
const app = createApp(App)
const pinia = createPinia()
installFailsafe(closeApp)
const router = createAppRouter()
watchFirstScreen(router, loadModuleRoutes)
app.use(pinia)
app.use(router)
deferToolkitParts(app)
deferVlComponents(app)
app.config.errorHandler = componentErrorHandler
app.mount('#app')
