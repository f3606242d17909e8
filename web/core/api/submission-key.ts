// One Idempotency-Key per submission of a form. The same create sent again (same method, path and
// body) while the first has no verdict yet, or after it got none (no connection, a server fault,
// 408, 429), is the same submission: it carries the same key, so the server creates once and
// answers the repeat with the first answer. Once the server gave a verdict (success or refusal)
// the next identical create is a new submission with a new key.

const MAX_OPEN = 200
const open = new Map<string, string>()

/** 128 random bits as hex. */
export function newSubmissionKey(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(16))
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('')
}

const submissionOf = (method: string, path: string, body: string) => `${method} ${path}\n${body}`

/** The key of this submission: the one it had when it was sent before without a verdict. */
export function submissionKey(method: string, path: string, body: string): string {
  const id = submissionOf(method, path, body)
  let key = open.get(id)
  if (key === undefined) {
    key = newSubmissionKey()
    open.set(id, key)
    if (open.size > MAX_OPEN) open.delete(open.keys().next().value as string)
  }
  return key
}

/** Ends the submission once the server gave a verdict; `status` 0 is no answer at all. */
export function settleSubmission(method: string, path: string, body: string, status: number) {
  const verdict = status > 0 && status < 500 && status !== 408 && status !== 429
  if (verdict) open.delete(submissionOf(method, path, body))
}
