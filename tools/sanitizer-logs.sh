# Sourced by the sanitizer scripts: exits with the tests' status, or with 1 after printing them
# when any process wrote a sanitizer report into the log folder.
#   finish_with_reports SCRIPT-NAME LOG-FOLDER TEST-STATUS
finish_with_reports() {
  if compgen -G "$2/*" >/dev/null; then
    echo "$1: sanitizer reports:" >&2
    for log in "$2"/*; do
      echo "== $(basename "$log")" >&2
      cat "$log" >&2
    done
    exit 1
  fi
  exit "$3"
}
