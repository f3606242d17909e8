import { spawn, spawnSync, type ChildProcess } from 'node:child_process'
import { readdirSync, readFileSync, statSync } from 'node:fs'
import { connect } from 'node:net'
import { join, relative } from 'node:path'
import { fileURLToPath } from 'node:url'

export const repo = fileURLToPath(new URL('../..', import.meta.url))

/** The environment of a command started here, without the enclosing `make test`'s make state. */
export function commandEnv(changes: Record<string, string | undefined> = {}): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = { ...process.env, ...changes }
  for (const name of ['MAKEFLAGS', 'MFLAGS', 'MAKELEVEL']) delete env[name]
  for (const [name, value] of Object.entries(changes)) if (value === undefined) delete env[name]
  return env
}

export function runSync(command: string, args: string[]) {
  return spawnSync(command, args, { cwd: repo, env: commandEnv(), encoding: 'utf8' })
}

/** Modification time of every file under `dirs` (relative to the repository), by path. */
export function modificationTimes(dirs: string[], skip: RegExp[] = []): Map<string, number> {
  const times = new Map<string, number>()
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name)
      const name = relative(repo, path)
      if (skip.some((pattern) => pattern.test(name))) continue
      if (entry.isDirectory()) walk(path)
      else if (entry.isFile()) times.set(name, statSync(path).mtimeMs)
    }
  }
  for (const dir of dirs) walk(join(repo, dir))
  return times
}

/** Paths whose time differs, or that exist on one side only. */
export function changedFiles(before: Map<string, number>, after: Map<string, number>): string[] {
  const paths = new Set([...before.keys(), ...after.keys()])
  return [...paths].filter((path) => before.get(path) !== after.get(path)).sort()
}

/** A command started in its own process group, as a terminal runs it; output is collected. */
export class GroupRun {
  output = ''
  readonly exited: Promise<number | null>
  readonly process: ChildProcess

  constructor(command: string, args: string[], env: NodeJS.ProcessEnv) {
    this.process = spawn(command, args, { cwd: repo, env, detached: true, stdio: 'pipe' })
    const collect = (chunk: Buffer) => (this.output += chunk.toString('utf8'))
    this.process.stdout?.on('data', collect)
    this.process.stderr?.on('data', collect)
    this.exited = new Promise((resolve) => this.process.once('exit', (code) => resolve(code)))
  }

  /** Sends `signal` to every process of the group, as Ctrl+C does with SIGINT. */
  signalGroup(signal: NodeJS.Signals): void {
    try {
      process.kill(-this.process.pid!, signal)
    } catch {
      // the group is already gone
    }
  }

  groupAlive(): boolean {
    try {
      process.kill(-this.process.pid!, 0)
      return true
    } catch {
      return false
    }
  }
}

/** Processes whose command line mentions `text` (a run's own data folder, for instance). */
export function processesMentioning(text: string): string[] {
  const found: string[] = []
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ')
      if (cmdline.includes(text)) found.push(`${pid}: ${cmdline}`)
    } catch {
      // ended meanwhile
    }
  }
  return found
}

export function portAccepts(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = connect(port, '127.0.0.1')
    socket.once('connect', () => {
      socket.destroy()
      resolve(true)
    })
    socket.once('error', () => resolve(false))
  })
}
