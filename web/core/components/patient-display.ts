/** The avatar letter: the first name's initial in upper case, else "U". */
export function avatarLetter(firstName: string | null | undefined): string {
  return firstName?.trim().charAt(0).toUpperCase() || 'U'
}

export function displayName(first: string | null | undefined, last: string | null | undefined) {
  return `${first ?? ''} ${last ?? ''}`.trim()
}
