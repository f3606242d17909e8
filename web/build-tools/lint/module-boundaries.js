// ESLint rule: a module (web/modules/<m>/) uses another module only through that module's public
// file (web/modules/<other>/public.ts), and core (web/core/) never imports a module at all: it
// finds the descriptors with import.meta.glob. So a module folder can be removed and the client
// still builds, and what a module gives others is one file to read.
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const WEB = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..')

/** 'core', a module's name, or null for files outside both. */
function areaOf(file) {
  const parts = path.relative(WEB, file).split(path.sep)
  if (parts[0] === 'core') return { area: 'core', rest: parts.slice(1) }
  if (parts[0] === 'modules' && parts.length > 2) return { area: parts[1], rest: parts.slice(2) }
  return null
}

function targetOf(file, spec) {
  if (spec.startsWith('@/')) return path.join(WEB, spec.slice(2))
  if (spec.startsWith('.')) return path.resolve(path.dirname(file), spec)
  return null
}

const isPublicFile = (rest) => rest.length === 1 && /^public(\.ts)?$/.test(rest[0])

export default {
  meta: {
    type: 'problem',
    docs: { description: 'modules import each other only through their public files' },
    schema: [],
    messages: {
      coreImportsModule:
        "Core never imports a module ('{{spec}}'): move what core needs into core, or read the descriptors.",
      notPublic:
        "Module '{{from}}' may use module '{{to}}' only through '@/modules/{{to}}/public' (not '{{spec}}').",
    },
  },
  create(context) {
    const file = context.filename
    const source = areaOf(file)
    if (!source) return {}

    function check(node, spec) {
      if (typeof spec !== 'string') return
      const target = targetOf(file, spec)
      if (!target) return
      const into = areaOf(target)
      if (!into || into.area === 'core' || into.area === source.area) return
      if (source.area === 'core') {
        context.report({ node, messageId: 'coreImportsModule', data: { spec } })
      } else if (!isPublicFile(into.rest)) {
        context.report({
          node,
          messageId: 'notPublic',
          data: { from: source.area, to: into.area, spec },
        })
      }
    }

    const fromSource = (node) => node.source && check(node.source, node.source.value)
    return {
      ImportDeclaration: fromSource,
      ExportNamedDeclaration: fromSource,
      ExportAllDeclaration: fromSource,
      ImportExpression: (node) => node.source.type === 'Literal' && check(node, node.source.value),
      // vi.mock('path') and vi.importActual('path') in tests name a module file as well.
      CallExpression(node) {
        const [first] = node.arguments
        if (node.callee.type === 'MemberExpression' && first?.type === 'Literal') {
          if (node.callee.object.name === 'vi') check(node, first.value)
        }
      },
    }
  },
}
