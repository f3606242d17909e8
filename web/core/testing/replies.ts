/**
 * Reply sequences for core's fakeFetch that include a dropped connection or a reply the test
 * releases later. Anything beyond the listed steps fails the test.
 */
import type { Reply } from '@/core/testing/fake-fetch'

export const NO_CONNECTION = Symbol('no connection')

type Step = Reply | typeof NO_CONNECTION | Promise<Reply>

export function inOrder(...steps: Step[]): () => Promise<Reply> {
  return async () => {
    const next = steps.shift()
    if (next === undefined)
      throw new Error('The server was called more often than this test expected')
    if (next === NO_CONNECTION) throw new TypeError('Failed to fetch')
    return next
  }
}

/** A reply that arrives only when the test releases it. */
export function heldReply(): { reply: Promise<Reply>; release: (reply: Reply) => void } {
  let release!: (reply: Reply) => void
  const reply = new Promise<Reply>((resolve) => (release = resolve))
  return { reply, release }
}
