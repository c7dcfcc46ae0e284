#!/usr/bin/env bash
# scripts/check-layers on small made-up trees: an include that points to a
# layer above, or into another tool, fails and is named; the real tree and
# allowed includes pass.
# Usage: check_layers_test.sh SOURCE_DIR
set -euo pipefail
check="$1/scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check-layers test: $*"; exit 1; }

# A git tree with one file holding one include.
tree_with() {
  local file="$1" include="$2" dir="$work/$RANDOM$RANDOM"
  mkdir -p "$dir/$(dirname "$file")"
  printf '#pragma once\n#include "%s"\n' "$include" >"$dir/$file"
  git -C "$dir" init -q
  git -C "$dir" add -A
  echo "$dir"
}

while IFS='|' read -r file include verdict; do
  dir="$(tree_with "$file" "$include")"
  if out="$("$check" "$dir" 2>&1)"; then got=pass; else got=fail; fi
  [ "$got" = "$verdict" ] || fail "$file including $include: $got, expected $verdict: $out"
  if [ "$verdict" = fail ]; then
    grep -q "$file" <<<"$out" || fail "the finding does not name $file: $out"
  fi
done <<'CASES'
src/runtime/Files.h|console/Console.h|fail
src/console/Console.h|runtime/Files.h|pass
src/formats/DialList.h|tools/Context.h|fail
src/formats/DialList.h|console/Console.h|fail
src/terminal/Renderer.h|shell/Program.h|fail
src/tools/report/Report.h|tools/harvest/Harvester.h|fail
src/tools/report/Report.h|tools/report/ReportLayout.h|pass
src/tools/report/Report.h|tools/Context.h|pass
src/shell/Program.h|terminal/Signals.h|fail
src/shell/Program.h|tools/report/ReportPrinter.h|pass
src/main.cpp|terminal/Signals.h|pass
src/extra/Thing.h|runtime/Files.h|fail
CASES

"$check" "$1" >/dev/null || fail "the project's own tree does not pass"
echo "check-layers: every case as expected"
