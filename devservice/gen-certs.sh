#!/usr/bin/env bash
# Makes the local test CA and the server certificate of the stand-in service.
#   gen-certs.sh DIR  -> DIR/ca.pem, DIR/ca.key, DIR/server.pem, DIR/server.key
# Also makes the key pair installers are signed with (gen-signing-key.sh, same folder).
# Does nothing when DIR already holds a CA and a server certificate that verify, match their keys
# and stay valid for at least another day. Files are made in a temporary folder and moved into
# place together, so a failed or interrupted run never leaves a half-made set behind.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir="$1"

"$(dirname "${BASH_SOURCE[0]}")/gen-signing-key.sh" "$dir"

pubkey_of_cert() { openssl x509 -in "$1" -noout -pubkey 2>/dev/null; }
pubkey_of_key() { openssl pkey -in "$1" -pubout 2>/dev/null; }

is_valid() {
  local d="$1" f
  for f in ca.pem ca.key server.pem server.key; do [ -s "$d/$f" ] || return 1; done
  openssl verify -CAfile "$d/ca.pem" "$d/server.pem" >/dev/null 2>&1 || return 1
  openssl x509 -in "$d/ca.pem" -noout -checkend 86400 >/dev/null 2>&1 || return 1
  openssl x509 -in "$d/server.pem" -noout -checkend 86400 >/dev/null 2>&1 || return 1
  [ "$(pubkey_of_cert "$d/ca.pem")" = "$(pubkey_of_key "$d/ca.key")" ] || return 1
  [ "$(pubkey_of_cert "$d/server.pem")" = "$(pubkey_of_key "$d/server.key")" ] || return 1
  openssl x509 -in "$d/server.pem" -noout -ext subjectAltName 2>/dev/null | grep -q 'IP Address:127.0.0.1' || return 1
  openssl x509 -in "$d/server.pem" -noout -ext subjectAltName 2>/dev/null | grep -q 'DNS:localhost' || return 1
}

if is_valid "$dir"; then
  exit 0
fi

mkdir -p "$dir"
work="$(mktemp -d "$dir/.gen.XXXXXX")"
trap 'rm -rf "$work"' EXIT
umask 077

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
  -keyout "$work/ca.key" -out "$work/ca.pem" \
  -subj "/O=Kestrova Dev/CN=Kestrova Dev Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -addext "subjectKeyIdentifier=hash" >/dev/null 2>&1

openssl req -newkey rsa:2048 -nodes -sha256 \
  -keyout "$work/server.key" -out "$work/server.csr" \
  -subj "/O=Kestrova Dev/CN=127.0.0.1" >/dev/null 2>&1

cat > "$work/server.ext" <<'EXT'
basicConstraints=critical,CA:FALSE
keyUsage=critical,digitalSignature,keyEncipherment
extendedKeyUsage=serverAuth
subjectAltName=IP:127.0.0.1,DNS:localhost
subjectKeyIdentifier=hash
authorityKeyIdentifier=keyid,issuer
EXT

openssl x509 -req -sha256 -days 825 \
  -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -set_serial "0x$(openssl rand -hex 16)" \
  -extfile "$work/server.ext" -out "$work/server.pem" >/dev/null 2>&1

# Certificates are public; the keys stay readable by this user only.
chmod 644 "$work/ca.pem" "$work/server.pem"
chmod 600 "$work/ca.key" "$work/server.key"

is_valid "$work" || { echo "gen-certs: the new certificates do not verify" >&2; exit 1; }

for f in ca.key ca.pem server.key server.pem; do mv -f "$work/$f" "$dir/$f"; done
