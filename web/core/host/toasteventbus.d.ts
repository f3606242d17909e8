// PrimeVue's toast bus (what useToast() posts to) ships without types; announcements from outside
// a component (print notices) post to it directly.
declare module 'primevue/toasteventbus' {
  const bus: { emit(event: 'add', message: Record<string, unknown>): void }
  export default bus
}
