import { createPinia } from 'pinia'
import { createApp } from 'vue'
import './styles/main.css'
import App from './App.vue'
import { registerVlComponents } from './components/register'
import { closeApp } from './host/bridge'
import { createAppRouter } from './router'
import { installFailsafe } from './startup/crash-overlay'
import { componentErrorHandler } from './startup/error-handler'
import { watchFirstScreen } from './startup/first-screen'
import { deferToolkitParts } from './startup/full-toolkit'

// Start-up, in order: application and state container, page globals, global listeners, plugins,
// shared components, component error handler, mount. The component toolkit is installed by
// startup/full-toolkit.ts before anything that draws it.
const app = createApp(App)
const pinia = createPinia()
installFailsafe(closeApp)
const router = createAppRouter()
watchFirstScreen(router)
app.use(pinia)
app.use(router)
deferToolkitParts(app)
registerVlComponents(app)
app.config.errorHandler = componentErrorHandler
app.mount('#app')
