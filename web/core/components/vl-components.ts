import { defineAsyncComponent, type App, type Component } from 'vue'

// Every Vl component is registered by name so any screen can use it without importing it. Each is
// loaded the first time a screen draws it. This table is itself loaded after the first screen
// (register.ts): sign-in and setup import the few they draw.
const files = import.meta.glob<{ default: Component }>('./Vl*.vue')

export function registerVlComponents(app: App): void {
  for (const [path, load] of Object.entries(files)) {
    const name = /\/(Vl\w+)\.vue$/.exec(path)?.[1]
    if (name) app.component(name, defineAsyncComponent(load))
  }
}
