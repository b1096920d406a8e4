# Sourced by the scripts that install what a fresh Debian machine lacks:
#   need_packages PACKAGE... installs those of the packages that are not installed yet.
need_packages() {
  local need=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || need+=("$package")
  done
  if ((${#need[@]})); then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
  fi
}
