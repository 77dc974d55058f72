#!/usr/bin/env bash
# Makes a signed update archive for the maker's web server.
#
#   scripts/make-update.sh KEYFILE OUT.zip FILE...
#
# FILEs are paths relative to the current folder, as they lie in the program
# folder (e.g. pluvix pluvix-cli 软件说明书.html res/北京-北京.jpg). The script
# writes their list "update.ini" (UTF-8 with a byte-order mark, "\" between
# folders, CR LF; the list names itself last), packs the files and the list
# into OUT.zip (Unix file modes kept, so the program stays executable), and
# signs the archive's exact bytes with the Ed25519 private key in KEYFILE
# into OUT.zip.sig (one base64 line). Upload both; the endpoint's answer
# names the address of OUT.zip. Needs python3 and openssl.
#
# Key pair, made once and kept off the web server and out of any repository:
#
#   openssl genpkey -algorithm ed25519 -out maker-update-key.pem
#   chmod 600 maker-update-key.pem
#   # the public key, one base64 line for update-keys.txt in the program folder:
#   openssl pkey -in maker-update-key.pem -pubout -outform DER | tail -c 32 | base64 -w0; echo
#
# Files placed in the archive but left out of the list (pictures under res/)
# stay in the folder "update" and are taken over at the program's next start.
set -euo pipefail

if [ $# -lt 3 ]; then
  sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
key=$1
out=$2
shift 2

for file in "$@"; do
  case "$file" in
    /*|../*|*/../*|..) echo "make-update: $file must be a relative path inside the program folder" >&2; exit 2 ;;
  esac
  [ -f "$file" ] || { echo "make-update: $file is not a file" >&2; exit 2; }
done

python3 - "$out" "$@" <<'PY'
import sys, zipfile
out, files = sys.argv[1], sys.argv[2:]
# The list names itself too: it replaces the running version's "update.ini".
listed = "".join(f.replace("/", "\\") + "\r\n" for f in files + ["update.ini"])
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
    archive.writestr("update.ini", b"\xef\xbb\xbf" + listed.encode("utf-8"))
    for name in files:
        archive.write(name, name)
PY

openssl pkeyutl -sign -rawin -inkey "$key" -in "$out" | base64 -w0 > "$out.sig"
echo >> "$out.sig"
echo "made $out and $out.sig"
