#!/usr/bin/env bash
# Install and uninstall from a build tree of the test's own (the build
# folder it is run from is never installed from, so its manifests stay as
# they were):
#  - a plain configure builds a Release binary, warnings as errors;
#  - cmake --install lays out the stripped binary, the man page and the
#    README under DESTDIR and the prefix, and records what it wrote;
#  - the man page renders without warnings, its footer the version text
#    --version shows; --help and --version answer on stdout, a bad argument
#    fails on stderr with 2, no terminal with 1;
#  - the installed systemd service runs the binary where the install put it
#    (the prefix given at install time, without DESTDIR), and verifies with
#    systemd-analyze for a prefix under /tmp;
#  - scripts/uninstall removes exactly what the last install wrote: other
#    files stay, a staged install never touches the prefix it names, a
#    reinstall leaves no folder of teldrop's behind, and a file that was
#    there under a name the install writes is replaced and then removed, as
#    the README says.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR [CXX_COMPILER]
set -euo pipefail
command -v systemd-analyze >/dev/null || { echo "install test: systemd-analyze is missing"; exit 1; }
build="$1"
src="$2"
cxx="${3:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*"; exit 1; }

# The state of the caller's build folder's manifests, to compare at the end.
manifests() {
  for f in install_manifest.txt teldrop-installed.txt; do
    if [ -f "$build/$f" ]; then echo "$f $(cksum < "$build/$f")"; else echo "$f absent"; fi
  done
}
before="$(manifests)"

own="$work/build"
cmake -S "$src" -B "$own" -DTELDROP_TESTS=OFF -DTELDROP_WERROR=ON \
  -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
grep -qx "CMAKE_BUILD_TYPE:STRING=Release" "$own/CMakeCache.txt" ||
  fail "a plain configure is not a Release build: $(grep CMAKE_BUILD_TYPE: "$own/CMakeCache.txt")"
cmake --build "$own" -j2 --target teldrop >/dev/null
uninstall() { bash "$src/scripts/uninstall" "$own"; }
# Every path under a folder, relative to it, one a line, sorted.
tree() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort); }

# 1. A staged install beside files that were there before.
stage="$work/stage"
mkdir -p "$stage/opt/teldrop/bin" "$stage/opt/teldrop/share/man/man1"
echo keep > "$stage/opt/teldrop/bin/keep-me"
echo keep > "$stage/opt/teldrop/share/man/man1/keep.1"
kept="$(tree "$stage")"
DESTDIR="$stage" cmake --install "$own" --prefix /opt/teldrop >/dev/null
root="$stage/opt/teldrop"
for f in bin/teldrop share/man/man1/teldrop.1 share/doc/teldrop/README.md \
         share/doc/teldrop/docs/screenshots/main-menu.png \
         share/doc/teldrop/examples/teldrop-evening.timer; do
  [ -f "$root/$f" ] || fail "missing $f"
done
[ -x "$root/bin/teldrop" ] || fail "teldrop not executable"
readelf -S "$own/teldrop" | grep -q '\.symtab' || fail "the built binary has no symbols to strip"
if readelf -S "$root/bin/teldrop" | grep -qE '\.symtab|\.debug_'; then
  fail "the installed binary is not stripped"
fi

# The record: every file written, with DESTDIR, and nothing else.
record="$own/teldrop-installed.txt"
[ -f "$record" ] || fail "no install record"
written="$(sed -n 's|^file ||p' "$record" | LC_ALL=C sort)"
expected="$(cd "$stage" && find . -type f ! -name keep-me ! -name keep.1 | sed "s|^\.|$stage|" |
  LC_ALL=C sort)"
[ "$written" = "$expected" ] || fail "install record lists $written, not $expected"
! grep -q "^dir $root/bin$" "$record" || fail "a folder that was there is recorded as created"

man="$root/share/man/man1/teldrop.1"
warnings="$(groff -ww -man -Tutf8 "$man" 2>&1 >/dev/null)"
[ -z "$warnings" ] || fail "man page warnings: $warnings"
if command -v man >/dev/null; then
  warnings="$(MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man page warnings: $warnings"
fi

bin="$root/bin/teldrop"
"$bin" --help | grep -q "^Usage: teldrop \[--drive DIR\]" || fail "bad --help"
version="$("$bin" --version)"
case "$version" in "teldrop Ver. 2.02Q ("*")") ;; *) fail "bad --version: $version" ;; esac
head -n 1 "$man" | grep -qF "\"$version\"" || fail "the man page footer is not '$version': $(head -n 1 "$man")"
service="$root/share/doc/teldrop/examples/teldrop-evening.service"
[ "$(grep -c '^ExecStart=/opt/teldrop/bin/teldrop ' "$service")" = 2 ] ||
  fail "the staged service does not run /opt/teldrop/bin/teldrop: $(grep ExecStart "$service")"
if "$bin" --bogus >/dev/null 2>"$work/err"; then fail "--bogus accepted"; fi
grep -q "unrecognized argument '--bogus'" "$work/err" || fail "bad usage message"
status=0; "$bin" --drive "$work/nowhere" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "missing drive gave status $status"
status=0; "$bin" --drive "$work" </dev/null >/dev/null 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "no terminal gave status $status"
grep -q "standard input and output must be a terminal" "$work/err" || fail "no terminal: $(cat "$work/err")"

uninstall >/dev/null || fail "uninstall failed"
[ "$(tree "$stage")" = "$kept" ] || fail "uninstall left $(tree "$stage"), not $kept"
[ ! -e "$record" ] || fail "the install record outlived the uninstall"
if uninstall >/dev/null 2>&1; then fail "a second uninstall found something to remove"; fi

# 2. A staged install for a prefix that holds a live install: undoing the
# staged one leaves the live one whole, and removes the stage it created.
# The live install's service runs its binary, and verifies.
live="$work/live"
cmake --install "$own" --prefix "$live" >/dev/null
live_files="$(tree "$live")"
examples="$live/share/doc/teldrop/examples"
[ "$(grep -c "^ExecStart=$live/bin/teldrop " "$examples/teldrop-evening.service")" = 2 ] ||
  fail "the service does not run $live/bin/teldrop: $(grep ExecStart "$examples/teldrop-evening.service")"
out="$(cd "$examples" && systemd-analyze verify ./teldrop-evening.timer ./teldrop-evening.service 2>&1)" ||
  fail "systemd-analyze verify failed: $out"
[ -z "$out" ] || fail "systemd-analyze verify warned: $out"
DESTDIR="$work/stage2" cmake --install "$own" --prefix "$live" >/dev/null
[ -f "$work/stage2$live/bin/teldrop" ] || fail "staged install missing"
uninstall >/dev/null || fail "uninstall of the staged install failed"
[ "$(tree "$live")" = "$live_files" ] || fail "uninstalling a staged install touched the live one"
[ ! -e "$work/stage2" ] || fail "the stage folder is left: $(tree "$work/stage2")"

# 3. A reinstall over the live install, one file already gone by hand: the
# uninstall still goes through and leaves no folder of teldrop's.
cmake --install "$own" --prefix "$live" >/dev/null
rm "$live/share/doc/teldrop/README.md"
uninstall >/dev/null || fail "uninstall with a file already gone failed"
left="$(tree "$live")"
[ "$left" = "$(printf '%s\n' bin share share/doc share/man share/man/man1)" ] ||
  fail "after uninstalling a reinstall: $left"

# 4. An install over files of the same names (an older teldrop, a man page
# of that name): the install replaces them, the uninstall removes them, as
# the README says; a file of another name stays.
over="$work/over"
mkdir -p "$over/bin" "$over/share/man/man1"
echo "an older teldrop" > "$over/bin/teldrop"
echo "an older page" > "$over/share/man/man1/teldrop.1"
echo "another program" > "$over/bin/other"
# Files from long ago, as an older install leaves them (cmake's install
# takes a file whose time is within a second of the new one's as up to date).
touch -d 2000-01-01 "$over/bin/teldrop" "$over/share/man/man1/teldrop.1"
cmake --install "$own" --prefix "$over" > "$work/over.log"
cmp -s "$own/teldrop.1" "$over/share/man/man1/teldrop.1" ||
  fail "the install did not replace share/man/man1/teldrop.1: $(head -c 100 "$over/share/man/man1/teldrop.1")"
[ "$("$over/bin/teldrop" --version)" = "$version" ] ||
  fail "the install did not replace bin/teldrop: $(stat -c '%n %y %s' "$own/teldrop" "$over/bin/teldrop"); $(cat "$work/over.log")"
uninstall >/dev/null || fail "uninstall over earlier files failed"
[ ! -e "$over/bin/teldrop" ] && [ ! -e "$over/share/man/man1/teldrop.1" ] ||
  fail "the uninstall left a file the install had replaced: $(tree "$over")"
[ "$(cat "$over/bin/other")" = "another program" ] || fail "the uninstall touched bin/other"
tr '\n' ' ' < "$src/README.md" | grep -q "is replaced by the install and removed by the uninstall" ||
  fail "the README does not say what happens to a file that was there before"

[ "$(manifests)" = "$before" ] || fail "the build folder's manifests changed: $(manifests)"
echo "install test passed"
