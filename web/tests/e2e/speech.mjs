// Speech for the scribe's tests and measurements: espeak-ng says a phrase (US English, voice f3,
// 120 words a minute) into a WAV file for Chromium's fake microphone
// (--use-file-for-fake-audio-capture=FILE%noloop), with half a second of silence before the voice
// and a second after it, so that a recording stopped at the end of the file ends in silence.
import { execFileSync } from 'node:child_process'
import { writeFileSync } from 'node:fs'

const silence = (rate, seconds) => Buffer.alloc(Math.round(rate * seconds) * 2)

/** Writes the phrase to `path`; gives the file's length in milliseconds. */
export function speechWav(phrase, path) {
  const wav = execFileSync('espeak-ng', ['-v', 'en-us+f3', '-s', '120', '--stdout', phrase])
  // espeak-ng writes a plain 44-byte header (mono, 16-bit) whose sizes it leaves open on stdout.
  const rate = wav.readUInt32LE(24)
  const samples = Buffer.concat([silence(rate, 0.5), wav.subarray(44), silence(rate, 1)])
  const header = Buffer.alloc(44)
  header.write('RIFF', 0)
  header.writeUInt32LE(36 + samples.length, 4)
  header.write('WAVEfmt ', 8)
  header.writeUInt32LE(16, 16)
  header.writeUInt16LE(1, 20) // PCM
  header.writeUInt16LE(1, 22) // mono
  header.writeUInt32LE(rate, 24)
  header.writeUInt32LE(rate * 2, 28)
  header.writeUInt16LE(2, 32)
  header.writeUInt16LE(16, 34)
  header.write('data', 36)
  header.writeUInt32LE(samples.length, 40)
  writeFileSync(path, Buffer.concat([header, samples]))
  return Math.round((samples.length / 2 / rate) * 1000)
}

/** Chromium's arguments for a fake microphone that says the WAV file once. */
export function fakeMicrophoneArgs(path) {
  return ['--use-fake-device-for-media-stream', `--use-file-for-fake-audio-capture=${path}%noloop`]
}

/** The share of the phrase's words heard, in order (word-level alignment, as a fraction). */
export function wordAccuracy(phrase, heard) {
  const said = phrase.toLowerCase().split(/\s+/).filter(Boolean)
  const got = heard.toLowerCase().split(/\s+/).filter(Boolean)
  // Levenshtein distance over words: substitutions, deletions and insertions all count.
  let row = got.map((_, j) => j + 1)
  row.unshift(0)
  for (let i = 1; i <= said.length; i++) {
    const next = [i]
    for (let j = 1; j <= got.length; j++) {
      const same = said[i - 1] === got[j - 1] ? 0 : 1
      next.push(Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + same))
    }
    row = next
  }
  return Math.max(0, 1 - row[got.length] / said.length)
}
