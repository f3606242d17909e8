// One typed error for every server call, and one way to turn it into the text a screen shows.

export const NETWORK_ERROR_TEXT = 'Unable to reach the server. Check your connection and try again.'

export type ApiErrorKind =
  /** The server answered with a failure status. */
  | 'refused'
  /** No answer: no connection, server down, request blocked. */
  | 'network'
  /** A success status whose body is not what the call expects. */
  | 'unreadable'

export class ApiError extends Error {
  override readonly name = 'ApiError'

  constructor(
    readonly kind: ApiErrorKind,
    /** The answer's status; 0 when none arrived. */
    readonly status: number,
    /** The body's `error` text, when the server sent one. */
    readonly serverError: string | null = null,
    /** The body's `details`, when present. */
    readonly details: unknown = undefined,
  ) {
    super(serverError ?? (kind === 'refused' ? `HTTP ${status}` : kind))
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError
}

export interface ErrorTextOptions {
  /** Text for a call that got no answer; default NETWORK_ERROR_TEXT. */
  network?: string
  /** Text for an answer that could not be read; default the fallback. */
  unreadable?: string
  /** Append a refusal's `details` as compact JSON. */
  details?: boolean
}

/**
 * The text a screen shows for a failed call: the server's `error` text, else the screen's
 * fallback; the network text when no answer came. Anything that is not an ApiError (a fault in
 * the client) shows the fallback.
 */
export function errorText(
  error: unknown,
  fallback: string,
  options: ErrorTextOptions = {},
): string {
  if (!isApiError(error)) return fallback
  if (error.kind === 'network') return options.network ?? NETWORK_ERROR_TEXT
  if (error.kind === 'unreadable') return options.unreadable ?? fallback
  const text = error.serverError ?? fallback
  const { details } = error
  return options.details && details !== undefined && details !== null
    ? `${text} ${JSON.stringify(details)}`
    : text
}

/**
 * A refusal's reasons per field (`details` as the server sends them: field name → text), for a
 * form to show at each field; empty for any other error or shape.
 */
export function fieldErrors(error: unknown): Record<string, string> {
  if (!isApiError(error) || error.kind !== 'refused') return {}
  const { details } = error
  if (details === null || typeof details !== 'object' || Array.isArray(details)) return {}
  const out: Record<string, string> = {}
  for (const [field, text] of Object.entries(details as Record<string, unknown>)) {
    if (typeof text === 'string' && text.trim() !== '') out[field] = text.trim()
  }
  return out
}

/** Reads a JSON body, null when there is none or it is not JSON. */
export async function readJson<T = unknown>(response: Response): Promise<T | null> {
  try {
    return (await response.clone().json()) as T
  } catch {
    return null
  }
}

/** The refusal carried by a failed answer (its `error` and `details`, when the body has them). */
export async function refusalOf(response: Response): Promise<ApiError> {
  const body = await readJson<Record<string, unknown>>(response)
  const record = body !== null && typeof body === 'object' ? body : {}
  const error = typeof record.error === 'string' && record.error.trim() !== '' ? record.error : null
  return new ApiError('refused', response.status, error, record.details)
}
