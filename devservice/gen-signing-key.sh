#!/usr/bin/env bash
# Makes the test key pair that devservice signs its installers with and that default builds of the
# host trust for upgrades.
#   gen-signing-key.sh DIR -> DIR/update-signing.key (Ed25519 private key, PEM, this user only)
#                             DIR/update-signing.pub (the public key as a minisign public key file)
# Does nothing when DIR already holds a pair whose halves match. Files are made in a temporary
# folder and moved into place together.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir="$1"

# The raw 32-byte public key of a PEM private key, as lower-case hex.
raw_public_hex() { openssl pkey -in "$1" -pubout -outform DER 2>/dev/null | tail -c 32 | od -An -v -tx1 | tr -d ' \n'; }
# Bytes 11..42 of the Base64 line of a minisign public key file ("Ed", 8-byte key id, key).
pub_file_hex() {
  sed -n 2p "$1" | base64 -d 2>/dev/null | od -An -v -tx1 | tr -d ' \n'
}

is_valid() {
  local d="$1" hex key
  [ -s "$d/update-signing.key" ] && [ -s "$d/update-signing.pub" ] || return 1
  hex="$(pub_file_hex "$d/update-signing.pub")"
  [ "${#hex}" -eq 84 ] && [ "${hex:0:4}" = "4564" ] || return 1
  key="$(raw_public_hex "$d/update-signing.key")"
  [ -n "$key" ] && [ "${hex:20}" = "$key" ]
}

if is_valid "$dir"; then
  exit 0
fi

mkdir -p "$dir"
work="$(mktemp -d "$dir/.sign.XXXXXX")"
trap 'rm -rf "$work"' EXIT
umask 077

openssl genpkey -algorithm ed25519 -out "$work/update-signing.key" 2>/dev/null
key_id="$(openssl rand 8 | od -An -v -tx1 | tr -d ' \n')"
public="$(raw_public_hex "$work/update-signing.key")"
# minisign names a key by its id read as a little-endian number, in upper-case hex.
shown_id="$(echo "$key_id" | sed 's/../& /g' | awk '{for (i = NF; i > 0; i--) printf "%s", toupper($i)}')"
{
  echo "untrusted comment: minisign public key $shown_id"
  printf '4564%s%s' "$key_id" "$public" | sed 's/../\\x&/g' | xargs -0 printf '%b' | base64 -w0
  echo
} > "$work/update-signing.pub"

chmod 644 "$work/update-signing.pub"
chmod 600 "$work/update-signing.key"
is_valid "$work" || { echo "gen-signing-key: the new key pair does not match" >&2; exit 1; }
for f in update-signing.key update-signing.pub; do mv -f "$work/$f" "$dir/$f"; done
