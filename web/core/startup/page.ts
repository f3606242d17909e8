// Full page loads. The session code and the error handlers restart the client on a new address
// this way; one function so tests can observe it.

export function loadPage(url: string): void {
  window.location.assign(url)
}
