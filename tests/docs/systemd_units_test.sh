#!/usr/bin/env bash
# The systemd example units in docs/examples verify (systemd-analyze verify),
# with their ExecStart pointing at the binary just built.
# Usage: systemd_units_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for unit in "$source"/docs/examples/teldrop-evening.service "$source"/docs/examples/teldrop-evening.timer; do
  sed "s|/usr/local/bin/teldrop|$build/teldrop|g" "$unit" > "$work/$(basename "$unit")"
done
grep -q "harvest --append" "$work/teldrop-evening.service"
grep -q " report$" "$work/teldrop-evening.service"
out="$(cd "$work" && systemd-analyze verify ./teldrop-evening.timer ./teldrop-evening.service 2>&1)" || {
  echo "$out"
  exit 1
}
if [ -n "$out" ]; then
  echo "systemd-analyze verify warned:"
  echo "$out"
  exit 1
fi
echo "1 passed, 0 failed"
