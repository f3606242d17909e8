import type { Router } from 'vue-router'

// The page's router, set once at start-up; code outside components (navigator, shortcuts) uses it.
let current: Router | null = null

export function setRouter(router: Router): void {
  current = router
}

export function getRouter(): Router {
  if (!current) throw new Error('The router is not installed yet')
  return current
}
