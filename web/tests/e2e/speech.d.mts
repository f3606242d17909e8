export function speechWav(phrase: string, path: string): number
export function fakeMicrophoneArgs(path: string): string[]
export function wordAccuracy(phrase: string, heard: string): number
