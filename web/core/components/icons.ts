// Icons the icon font lacks, drawn as 24×24 stroke paths. Use their names ("vl-bed") wherever an
// icon is given; any other value is an icon-font class ("pi pi-users").
export const CUSTOM_ICONS: Record<string, string> = {
  'vl-stethoscope':
    'M5 3v5a5 5 0 0 0 10 0V3 M5 3h2 M13 3h2 M10 13v2a5 5 0 0 0 10 0v-2 M20 13a2 2 0 1 0 0-4 2 2 0 0 0 0 4z',
  'vl-bed':
    'M3 6v13 M3 15h18v4 M21 15v-3a3 3 0 0 0-3-3h-8v6 M6.5 12.5a1.5 1.5 0 1 0 0-3 1.5 1.5 0 0 0 0 3z',
  'vl-pill': 'M10.5 20.5l10-10a4.95 4.95 0 1 0-7-7l-10 10a4.95 4.95 0 1 0 7 7z M8.5 8.5l7 7',
  'vl-flask': 'M9 3h6 M10 3v6L4.5 18.5A1.7 1.7 0 0 0 6 21h12a1.7 1.7 0 0 0 1.5-2.5L14 9V3 M7 15h10',
}

export function isCustomIcon(icon: string | undefined): icon is string {
  return icon !== undefined && icon in CUSTOM_ICONS
}
