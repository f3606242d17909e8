import { resolve } from 'node:path'
import { brotliCompressSync, constants } from 'node:zlib'
import type { OutputBundle, OutputChunk } from 'rollup'
import type { HtmlTagDescriptor, Plugin } from 'vite'

// The first screen of a start is the sign-in route. Its components are either part of the entry
// script or chunks of their own; chunks are loaded by the router only after the entry script ran
// and the guard passed, so announced in index.html they load in parallel with the entry instead,
// and their style sheets block the first paint as the entry's does.
// The other first screen, setup, comes only to an installation without a server address, which
// index.html's first script learns from the host while the entry loads: the setup screen's files
// are named in a meta tag (`velkor-setup-files`) for that script to fetch at once.
// The build also prints what the first screen weighs: every file it loads, Brotli-compressed as the
// host stores them.

const isChunk = (file: OutputBundle[string] | undefined): file is OutputChunk =>
  file?.type === 'chunk'

/** The chunk's file and every file it imports statically, transitively. */
function staticClosure(bundle: OutputBundle, roots: string[]): Set<string> {
  const seen = new Set<string>()
  const visit = (file: string) => {
    if (seen.has(file)) return
    seen.add(file)
    const chunk = bundle[file]
    if (isChunk(chunk)) chunk.imports.forEach(visit)
  }
  roots.forEach(visit)
  return seen
}

function cssOf(bundle: OutputBundle, files: Iterable<string>): string[] {
  const css = new Set<string>()
  for (const file of files) {
    const chunk = bundle[file]
    if (isChunk(chunk)) chunk.viteMetadata?.importedCss.forEach((f) => css.add(f))
  }
  return [...css]
}

/**
 * The page as shipped: without its indentation and whole-line `//` comments, which the inline
 * scripts explain themselves with but the first screen should not load (index.html has no
 * preformatted text, and a line break stays where each line ended).
 */
export function compactPage(html: string): string {
  return html
    .split('\n')
    .map((line) => line.trimStart())
    .filter((line) => !line.startsWith('//'))
    .join('\n')
}

function brotliSize(source: string | Uint8Array): number {
  return brotliCompressSync(source, {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY },
  }).length
}

/**
 * `routeComponents`: source files (relative to the web root) of the first route's components;
 * `setupScreen`: the setup screen's component.
 */
export function firstScreen(
  webRoot: string,
  routeComponents: string[],
  setupScreen: string,
): Plugin {
  const sources = new Set(routeComponents.map((file) => resolve(webRoot, file)))
  const setupSource = resolve(webRoot, setupScreen)
  let entryFiles = new Set<string>()
  let routeFiles: string[] = []

  return {
    name: 'velkor-first-screen',
    apply: 'build',
    enforce: 'post',
    transformIndexHtml: {
      order: 'post',
      handler(html, ctx) {
        const bundle = ctx.bundle
        if (!bundle || !ctx.chunk) return []
        entryFiles = staticClosure(bundle, [ctx.chunk.fileName])
        const routeChunks = Object.values(bundle).filter(
          (f): f is OutputChunk => isChunk(f) && sources.has(f.facadeModuleId ?? ''),
        )
        // A component imported by the start-up code itself is already in its files (a component
        // file may be there only as its script part, `<file>?vue&type=script...`).
        const inEntry = (source: string) =>
          [...entryFiles].some((file) => {
            const chunk = bundle[file]
            return (
              isChunk(chunk) &&
              chunk.moduleIds.some((id) => id === source || id.startsWith(`${source}?`))
            )
          })
        const found = new Set(routeChunks.map((chunk) => chunk.facadeModuleId))
        const lost = [...sources].filter((source) => !found.has(source) && !inEntry(source))
        if (lost.length > 0) {
          this.error(`first screen: ${lost.join(', ')} is neither a chunk nor in the start-up code`)
        }
        // The scripts and style sheets that chunks need beyond the entry's own.
        const entryCss = new Set(cssOf(bundle, entryFiles))
        const beyondEntry = (roots: string[]) => {
          const scripts = [...staticClosure(bundle, roots)].filter((f) => !entryFiles.has(f))
          const styles = cssOf(bundle, scripts).filter((css) => !entryCss.has(css))
          return { scripts, styles }
        }
        const route = beyondEntry(routeChunks.map((chunk) => chunk.fileName))
        routeFiles = route.scripts
        const tags: HtmlTagDescriptor[] = [
          ...route.scripts.map((file) => ({ rel: 'modulepreload', file })),
          ...route.styles.map((file) => ({ rel: 'stylesheet', file })),
        ].map(({ rel, file }) => ({
          tag: 'link',
          attrs: { rel, crossorigin: true, href: `/${file}` },
          injectTo: 'head',
        }))
        const setupChunk = Object.values(bundle).find(
          (f): f is OutputChunk => isChunk(f) && f.facadeModuleId === setupSource,
        )
        if (!setupChunk) this.error(`first screen: ${setupSource} is not a chunk of its own`)
        const setup = beyondEntry([setupChunk.fileName])
        tags.push({
          tag: 'meta',
          attrs: {
            name: 'velkor-setup-files',
            content: [...setup.scripts, ...setup.styles].map((f) => `/${f}`).join(' '),
          },
          injectTo: 'head-prepend',
        })
        return { html: compactPage(html), tags }
      },
    },
    generateBundle: {
      order: 'post',
      handler(_options, bundle) {
        const files = [...entryFiles, ...routeFiles]
        files.push(...cssOf(bundle, files), 'index.html')
        let total = 0
        for (const file of new Set(files)) {
          const output = bundle[file]
          if (!output) continue
          total += brotliSize(output.type === 'chunk' ? output.code : output.source)
        }
        const kB = (total / 1024).toFixed(1)
        // Printed past the log level: the builds run with warnings only, and this is the figure.
        console.log(`first screen (sign-in): ${new Set(files).size} files, ${kB} kB Brotli`)
      },
    },
  }
}
