/**
 * A load that runs once however often it is asked for: the first call starts `load`, later calls
 * share its promise. A failed load is forgotten, so the next call (the next screen that needs it)
 * tries again.
 */
export function loadOnce<T>(load: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | null = null
  return () => {
    pending ??= load().catch((error: unknown) => {
      pending = null
      throw error
    })
    return pending
  }
}
