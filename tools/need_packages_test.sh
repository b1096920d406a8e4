#!/usr/bin/env bash
# Tests tools/need-packages.sh against stand-ins for dpkg-query, id, sudo, apt-get and sleep:
# what it runs as root, through sudo and with neither, and how it waits for a held lock.
#   need_packages_test.sh [TOOLS_DIR]
set -uo pipefail
tools=$(realpath "${1:-$(dirname "$0")}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The stand-ins log what they are asked to do in $work/log. Installed packages are listed in
# $work/installed; the user's id is in $work/uid; apt-get fails on the lists' lock as many
# times as $work/lock-failures says, then succeeds (or fails as $work/apt-status says).
stubs="$work/bin"
mkdir "$stubs"
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/bash
grep -qxF "${!#}" "$WORK/installed" && printf installed || printf not-installed
EOF
cat >"$stubs/id" <<'EOF'
#!/bin/bash
cat "$WORK/uid"
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$WORK/log"
SUDO=1 exec "$@"
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get${SUDO:+ (sudo)} DEBIAN_FRONTEND=$DEBIAN_FRONTEND $*" >>"$WORK/log"
left=$(cat "$WORK/lock-failures")
if ((left > 0)); then
  echo $((left - 1)) >"$WORK/lock-failures"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 42 (apt-get)" >&2
  exit 100
fi
exit "$(cat "$WORK/apt-status")"
EOF
cat >"$stubs/sleep" <<'EOF'
#!/bin/bash
echo "sleep $*" >>"$WORK/log"
EOF
chmod +x "$stubs"/*
# Only the stand-ins and the few real programs the script and they use: no real sudo.
for program in bash env cat grep mkdir; do
  ln -s "$(command -v "$program")" "$stubs/$program"
done

# check NAME UID LOCK_FAILURES APT_STATUS STATUS LOG STDERR PACKAGE...: need_packages PACKAGE...
# run as user UID returns STATUS, the stand-ins' log is LOG (every line, in order) and its
# standard error holds STDERR.
check() {
  local name=$1 uid=$2 lock_failures=$3 apt_status=$4 expected_status=$5 expected_log=$6 \
    expected_stderr=$7
  shift 7
  : >"$work/log"
  printf 'cmake\ng++\n' >"$work/installed"
  echo "$uid" >"$work/uid"
  echo "$lock_failures" >"$work/lock-failures"
  echo "$apt_status" >"$work/apt-status"
  local status=0
  WORK="$work" PATH="$stubs" DGSEL_APT_LOCK_WAIT=10 bash -c \
    '. "$0"; need_packages "$@"' "$tools/need-packages.sh" "$@" 2>"$work/stderr" || status=$?
  local log
  log=$(cat "$work/log")
  if [[ $status != "$expected_status" || $log != "$expected_log" ]] ||
    { [[ -n $expected_stderr ]] && ! grep -qF -- "$expected_stderr" "$work/stderr"; }; then
    echo "need_packages_test: $name: status $status (expected $expected_status), log:" >&2
    printf '%s\n' "$log" "-- expected:" "$expected_log" "-- stderr:" >&2
    cat "$work/stderr" >&2
    failures=$((failures + 1))
  fi
}

lock="-o DPkg::Lock::Timeout=10"
update="DEBIAN_FRONTEND=noninteractive $lock update -qq"
install="DEBIAN_FRONTEND=noninteractive $lock install -y -qq --no-install-recommends"

check "nothing missing" 1000 0 0 0 "" "" cmake g++
check "root installs only what is missing" 0 0 0 0 \
  "apt-get $update"$'\n'"apt-get $install make" "installing make" cmake make g++
check "a user installs through sudo" 1000 0 0 0 \
  "sudo env ${update/ $lock/ apt-get $lock}"$'\n'"apt-get (sudo) $update"$'\n'"sudo env ${install/ $lock/ apt-get $lock} make"$'\n'"apt-get (sudo) $install make" \
  "installing make" make
# The real sudo is not on the stand-ins' PATH: hide the stand-in too.
mv "$stubs/sudo" "$work/sudo"
check "a user without sudo is told what to run" 1000 0 0 1 "" \
  "as root, run apt-get install make libglpk-dev" make libglpk-dev
mv "$work/sudo" "$stubs/sudo"
check "update waits while another apt holds the lists' lock" 0 2 0 0 \
  "apt-get $update"$'\n'"sleep 5"$'\n'"apt-get $update"$'\n'"sleep 5"$'\n'"apt-get $update"$'\n'"apt-get $install make" \
  "waiting up to 10 seconds" make
check "the wait ends" 0 9 0 1 \
  "apt-get $update"$'\n'"sleep 5"$'\n'"apt-get $update"$'\n'"sleep 5"$'\n'"apt-get $update" \
  "could not install make" make
check "another failure is not waited for" 0 0 100 1 \
  "apt-get $update" "could not install make: as root, run apt-get install make" make

if ((failures)); then
  exit 1
fi
echo "need_packages_test: every case holds"
