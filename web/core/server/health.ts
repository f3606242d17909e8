import { stripOneSlash } from './server-url'

// The setup screen's connection test: GET {address}/health, no authorisation.

export type HealthResult = { ok: true; facility: string } | { ok: false; message: string }

const UNREACHABLE = 'Unable to reach the server. Check the URL and try again.'
const UNEXPECTED = 'Server responded but returned unexpected data. Is this an Velkor server?'

interface HealthBody {
  status?: unknown
  ok?: unknown
  name?: unknown
  facility?: { name?: unknown; city?: unknown } | null
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null
}

export function facilityLabel(body: HealthBody): string {
  const name = text(body.facility?.name)
  const city = text(body.facility?.city)
  if (name && city) return `${name}, ${city}`
  return name ?? text(body.name) ?? 'Velkor Server'
}

export async function testServer(address: string): Promise<HealthResult> {
  try {
    const response = await fetch(`${stripOneSlash(address)}/health`, {
      headers: { Accept: 'application/json' },
    })
    if (!response.ok) throw new Error(`Server responded with HTTP ${response.status}`)
    const body = (await response.json()) as HealthBody | null
    if (body && (body.status === 'ok' || body.ok === true)) {
      return { ok: true, facility: facilityLabel(body) }
    }
    return { ok: false, message: UNEXPECTED }
  } catch (error) {
    const message = error instanceof Error ? error.message : ''
    return { ok: false, message: message || UNREACHABLE }
  }
}
