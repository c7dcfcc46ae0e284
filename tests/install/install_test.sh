#!/usr/bin/env bash
# cmake --install lays out the binary, the man page and the README under
# DESTDIR and the prefix; the man page renders without warnings; --help and
# --version answer on stdout and a bad argument fails on stderr.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
src="$2"
dest="$(mktemp -d)"
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /opt/teldrop >/dev/null
for f in bin/teldrop share/man/man1/teldrop.1 share/doc/teldrop/README.md \
         share/doc/teldrop/docs/screenshots/main-menu.png; do
  [ -f "$dest/opt/teldrop/$f" ] || { echo "missing $f"; exit 1; }
done
[ -x "$dest/opt/teldrop/bin/teldrop" ] || { echo "teldrop not executable"; exit 1; }

warnings="$(groff -ww -man -Tutf8 "$src/docs/teldrop.1" 2>&1 >/dev/null)"
[ -z "$warnings" ] || { echo "man page warnings: $warnings"; exit 1; }
if command -v man >/dev/null; then
  warnings="$(MANWIDTH=80 man --warnings -l "$src/docs/teldrop.1" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "man page warnings: $warnings"; exit 1; }
fi

bin="$dest/opt/teldrop/bin/teldrop"
"$bin" --help | grep -q "^Usage: teldrop \[--drive DIR\]" || { echo "bad --help"; exit 1; }
"$bin" --version | grep -q "2.02Q" || { echo "bad --version"; exit 1; }
if "$bin" --bogus >/dev/null 2>"$dest/err"; then echo "--bogus accepted"; exit 1; fi
grep -q "unrecognized argument '--bogus'" "$dest/err" || { echo "bad usage message"; exit 1; }
status=0; "$bin" --drive "$dest/nowhere" 2>/dev/null || status=$?
[ "$status" = 2 ] || { echo "missing drive gave status $status"; exit 1; }
echo "install test passed"
