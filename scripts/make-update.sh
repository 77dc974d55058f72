#!/usr/bin/env bash
# Makes a signed update archive for the maker's web server.
#
#   scripts/make-update.sh KEYFILE VERSION OUT.zip FILE...
#
# FILEs are paths relative to the current folder, as they lie in the program
# folder (e.g. pluvix pluvix-cli 软件说明书.html res/北京-北京.jpg; for Windows
# pluvix.exe pluvix-cli.exe and so on). The script
# writes their list "update.ini" (UTF-8 with a byte-order mark, "\" between
# folders, CR LF; the list names itself last) and the release statement
# "release.txt" ("version=VERSION"), packs the files, the list and the
# statement into OUT.zip (Unix file modes kept, so the program stays
# executable), and signs the archive's exact bytes with the Ed25519 private
# key in KEYFILE into OUT.zip.sig (one base64 line). The version is signed
# with the archive: a program refuses an archive whose statement does not
# name a version newer than its own, whatever the endpoint's answer says.
# VERSION is a decimal number such as 2.25 and must be the version the files
# are. Upload both; the endpoint's answer names the address of OUT.zip.
# Needs python3 and openssl.
#
# Key pair, made once and kept off the web server and out of any repository:
#
#   scripts/make-update.sh --new-key maker-update-key.pem
#
# writes the private key (mode 600) and prints the public key, one base64
# line for update-keys.txt in the program folder. By hand:
#
#   openssl genpkey -algorithm ed25519 -out maker-update-key.pem
#   openssl pkey -in maker-update-key.pem -pubout -outform DER | tail -c 32 | base64 -w0; echo
#
# Files placed in the archive but left out of the list (pictures under res/)
# stay in the folder "update" and are taken over at the program's next start.
set -euo pipefail

if [ $# -eq 2 ] && [ "$1" = --new-key ]; then
  [ ! -e "$2" ] || { echo "make-update: $2 exists; a key is never overwritten" >&2; exit 2; }
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
  openssl pkey -in "$2" -pubout -outform DER | tail -c 32 | base64 -w0
  echo
  exit 0
fi

if [ $# -lt 4 ]; then
  sed -n '2,32p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
key=$1
version=$2
out=$3
shift 3

if ! [[ "$version" =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
  echo "make-update: $version is not a version number such as 2.25" >&2
  exit 2
fi

for file in "$@"; do
  case "$file" in
    /*|../*|*/../*|..) echo "make-update: $file must be a relative path inside the program folder" >&2; exit 2 ;;
  esac
  [ -f "$file" ] || { echo "make-update: $file is not a file" >&2; exit 2; }
  [ "$file" != release.txt ] || { echo "make-update: release.txt is written by the script" >&2; exit 2; }
done

python3 - "$version" "$out" "$@" <<'PY'
import sys, zipfile
version, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
# The list names itself too: it replaces the running version's "update.ini".
listed = "".join(f.replace("/", "\\") + "\r\n" for f in files + ["update.ini"])
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("update.ini", b"\xef\xbb\xbf" + listed.encode("utf-8"))
    archive.writestr("release.txt", ("version=%s\r\n" % version).encode("ascii"))
    for name in files:
        archive.write(name, name)
PY

openssl pkeyutl -sign -rawin -inkey "$key" -in "$out" | base64 -w0 > "$out.sig"
echo >> "$out.sig"
echo "made $out (version $version) and $out.sig"
