# shellcheck shell=bash
# Sourced by the scripts that install what a fresh Debian machine lacks:
#   need_packages PACKAGE... installs those of the packages that are not installed yet, as
# root or through sudo, and fails with a message that names them when it cannot.
# Another apt or dpkg at work (an unattended upgrade, a second build) holds the package lock;
# apt-get waits for it up to DGSEL_APT_LOCK_WAIT seconds (600 unless set).
need_packages() {
  local need=() package
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      need+=("$package")
  done
  ((${#need[@]})) || return 0

  local as_root=()
  if [[ $(id -u) != 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "need-packages: these Debian packages are missing: ${need[*]}" >&2
      echo "need-packages: this is not root and there is no sudo: as root, run" \
        "apt-get install ${need[*]}, then run this again" >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "need-packages: installing ${need[*]}" >&2
  if ! apt_get_waiting "${as_root[@]}" -- update -qq ||
    ! apt_get_waiting "${as_root[@]}" -- install -y -qq --no-install-recommends "${need[@]}"; then
    echo "need-packages: could not install ${need[*]}: as root, run" \
      "apt-get install ${need[*]}, then run this again" >&2
    return 1
  fi
}

# apt_get_waiting [sudo] -- ARGUMENT... runs apt-get, waiting for a package lock that another
# apt or dpkg holds. apt-get waits for dpkg's lock itself; apt-get update does not wait for
# the package lists' lock, so a run that failed on a lock is run again until the wait is over.
apt_get_waiting() {
  local as_root=()
  while [[ $1 != -- ]]; do
    as_root+=("$1")
    shift
  done
  shift
  local wait=${DGSEL_APT_LOCK_WAIT:-600} waited=0 errors status
  while :; do
    status=0
    # apt-get's standard error is kept to tell a held lock from another failure, and shown.
    { errors=$("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout="$wait" "$@" 2>&1 >&3); } 3>&1 || status=$?
    ((status == 0)) && return 0
    if [[ $errors != *"Could not get lock"* ]] || ((waited >= wait)); then
      [[ -z $errors ]] || echo "$errors" >&2
      return "$status"
    fi
    if ((waited == 0)); then
      echo "need-packages: another apt or dpkg holds the package lock; waiting up to" \
        "$wait seconds" >&2
    fi
    sleep 5
    waited=$((waited + 5))
  done
}
