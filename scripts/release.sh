#!/usr/bin/env bash
# Builds a signed release of the desktop host for one platform: the installer package, its
# minisign signature and the release manifest latest.json that the host's updater reads.
#
#   scripts/release.sh --version 0.6.0 --secret-key path/to/minisign.key \
#     --base-url https://releases.velkor.example/one --out dist/release \
#     [--platform linux-x86_64] [--notes "text"] [--pub-date 2026-03-01T09:30:00Z] \
#     [--executable build/desktop/velkor-one | --package prebuilt-installer]
#
# The package is the self-extracting installer of desktop/packaging/linux-installer.sh around
# the host executable (built here unless --executable names one). The executable must report
# --version as the release's version (the CMake project version) and carry the public key of
# --secret-key, or nothing is published: an installed release that reported another version
# would be offered the same update again, and one with another key could never update.
# --package signs and publishes a ready-made installer instead (tests use it). An existing
# latest.json of the same version in --out keeps its other platforms. The secret key never
# belongs in the repository; a local build's development key pair is in
# ~/.config/velkor-dev-keys/ (see desktop/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."

die() { echo "release: $*" >&2; exit 1; }

version= key= base_url= out= notes= pub_date= executable= package=
platform="linux-$(uname -m)"
while (($#)); do
  case $1 in
    --version) version=${2:-}; shift ;;
    --secret-key) key=${2:-}; shift ;;
    --base-url) base_url=${2:-}; shift ;;
    --out) out=${2:-}; shift ;;
    --platform) platform=${2:-}; shift ;;
    --notes) notes=${2:-}; shift ;;
    --pub-date) pub_date=${2:-}; shift ;;
    --executable) executable=${2:-}; shift ;;
    --package) package=${2:-}; shift ;;
    *) die "unknown option $1" ;;
  esac
  shift
done

semver='^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)(-[0-9A-Za-z.-]+)?(\+[0-9A-Za-z.-]+)?$'
[[ $version =~ $semver ]] || die "--version must be a semantic version (got '$version')"
[[ -f $key ]] || die "--secret-key must name a minisign secret key file"
[[ $base_url =~ ^https?:// ]] || die "--base-url must be an http(s) address"
[[ -n $out ]] || die "--out is required"
[[ $platform =~ ^[a-z0-9_-]+$ ]] || die "--platform must look like linux-x86_64"
pub_date=${pub_date:-$(date -u +%Y-%m-%dT%H:%M:%SZ)}
command -v minisign >/dev/null || die "minisign is not installed"
mkdir -p "$out"

if [[ -n $package ]]; then
  [[ -f $package ]] || die "--package $package does not exist"
  name=$(basename "$package")
  cp "$package" "$out/$name"
else
  if [[ -z $executable ]]; then
    cmake --build --preset default --target velkor-one
    executable=build/desktop/velkor-one
  fi
  [[ -x $executable ]] || die "$executable is not an executable"
  reported=$("$executable" --version) || die "$executable does not answer --version"
  [[ $reported == "$version" ]] ||
    die "$executable reports version $reported, not $version (set it in project() of CMakeLists.txt and package.json, then rebuild)"
  embedded_key=$("$executable" --update-key | base64 -d 2>/dev/null | sed -n 2p) || embedded_key=
  [[ -n $embedded_key ]] || die "$executable carries no update public key"
  name="velkor-one-$version-$platform.run"
  sed "s/@VERSION@/$version/g" desktop/packaging/linux-installer.sh > "$out/$name"
  gzip -9c "$executable" >> "$out/$name"
fi
chmod 755 "$out/$name"

minisign -S -s "$key" -m "$out/$name" -x "$out/$name.minisig" -t "velkor-one $version $platform $name" >/dev/null
if [[ -n ${embedded_key:-} ]] &&
  ! minisign -V -q -P "$embedded_key" -m "$out/$name" -x "$out/$name.minisig" >/dev/null 2>&1; then
  rm -f "$out/$name" "$out/$name.minisig"
  die "$executable carries another update public key than the one of --secret-key"
fi
signature=$(base64 -w0 "$out/$name.minisig")

VERSION=$version NOTES=$notes PUB_DATE=$pub_date PLATFORM=$platform \
URL="${base_url%/}/$name" SIGNATURE=$signature MANIFEST="$out/latest.json" node --input-type=module -e '
  import { existsSync, readFileSync, writeFileSync } from "node:fs";
  const env = process.env;
  let manifest = existsSync(env.MANIFEST) ? JSON.parse(readFileSync(env.MANIFEST, "utf8")) : {};
  if (manifest.version !== env.VERSION) manifest = { platforms: {} };
  manifest.version = env.VERSION;
  if (env.NOTES) manifest.notes = env.NOTES;
  manifest.pub_date = env.PUB_DATE;
  manifest.platforms = { ...manifest.platforms, [env.PLATFORM]: { url: env.URL, signature: env.SIGNATURE } };
  writeFileSync(env.MANIFEST, JSON.stringify(manifest, null, 2) + "\n");
'
echo "release: $out/$name, $out/$name.minisig, $out/latest.json ($version, $platform)"
