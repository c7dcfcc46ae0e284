#!/usr/bin/env bash
# The systemd example units in docs/examples verify (systemd-analyze verify),
# with their ExecStart pointing at the binary just built; every ExecStart
# waits for a busy drive only for a bounded time (--wait SECONDS), as do
# the crontab examples of the README and the man page, which name the
# installed binary by its full path (cron's PATH holds neither install);
# the README shows the ExecStart lines as shipped.
# Usage: systemd_units_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
command -v systemd-analyze >/dev/null || { echo "systemd-analyze is missing"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "systemd units test: $*"; exit 1; }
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

# A bounded wait: --wait and a number of seconds above 0 in every command.
bounded='--wait [1-9][0-9]* '
execs="$(grep '^ExecStart=' "$source/docs/examples/teldrop-evening.service")"
[ "$(echo "$execs" | wc -l)" = 2 ] || fail "expected two ExecStart lines: $execs"
while IFS= read -r line; do
  echo "$line" | grep -q -- "$bounded" || fail "no bounded wait in $line"
  grep -qxF "    $line" "$source/README.md" || fail "the README does not show $line"
done <<< "$execs"
cron_readme="$(grep -E '^    [0-9]+ [0-9]+ \* \* \* ' "$source/README.md")" || fail "no crontab line in the README"
cron_man="$(grep -E '^[0-9]+ [0-9]+ \* \* \* ' "$source/docs/teldrop.1.in")" ||
  fail "no crontab line in the man page"
# Every crontab line that runs teldrop (others, such as a copy of the fax
# server's log, may stand beside them).
while IFS= read -r line; do
  case "$line" in *teldrop\ *) ;; *) continue ;; esac
  for run in $(echo "$line" | grep -o '[^ ]*teldrop '); do
    case "$run" in /*) ;; *) fail "the crontab line runs '$run', not a full path: $line" ;; esac
  done
  [ "$(echo "$line" | grep -o -- "$bounded" | wc -l)" = 2 ] || fail "no bounded wait in: $line"
done <<< "$cron_readme
$(echo "$cron_man" | sed 's/\\-/-/g')"
echo "2 passed, 0 failed"
