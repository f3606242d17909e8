// Badge colours: with severity "ot" the theatre statuses get their own colours.
const OT_TONES: Record<string, string> = {
  PENDING: 'pending',
  SCHEDULED: 'scheduled',
  'IN PROGRESS': 'in-progress',
}

export function badgeTone(status: string, severity: string): string {
  if (severity === 'ot') return OT_TONES[status.toUpperCase()] ?? 'default'
  return severity
}
