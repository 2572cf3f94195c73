# Shared helpers of the workload scripts (sourced, not run).
#
# measure OPID NAME COMMAND...: runs COMMAND, times it in milliseconds and
# records the operation with the logger when the installation has one.
# fail MESSAGE: records a script error and exits non-zero.

set -eu

WORK="${TARVIK_WORK_DIR:-${TMPDIR:-/tmp}/tarvik2014-work}"
mkdir -p "$WORK"

now_ms() { date +%s%3N; }

log_record() {
  logger="${BENCHMARK_DIR:-}/bin/tarvik2014-log"
  if [ -x "$logger" ]; then "$logger" "$@" || true; fi
}

measure() {
  opid="$1"; name="$2"; shift 2
  start=$(now_ms)
  "$@"
  elapsed=$(( $(now_ms) - start ))
  log_record MEASURE "$(basename "$0")" "$name" "$opid" "$elapsed"
}

fail() {
  log_record ERROR "$(basename "$0")" "$1" "${2:-}" "${3:-}"
  echo "$(basename "$0"): $1" >&2
  exit 1
}
