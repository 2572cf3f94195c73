# Sourced by scripts/calibrate and scripts/variance: runs a scenario's
# sections in a private installation exactly as the benchmark does. The caller
# sets "name" (for messages), "quick" ("" or --quick) and "build" first.
# shellcheck shell=sh

source_dir="$(cd "$(dirname "$0")/../installation" && pwd)"
tool="$(cd "$build" && pwd)/tools/tarvik2014-tool"
[ -x "$tool" ] || { echo "$name: $tool is not built" >&2; exit 2; }
scenarios="$source_dir/Config/Scenarios"
[ -n "$quick" ] && scenarios="$scenarios/Quick"

install="$(mktemp -d "${TMPDIR:-/tmp}/tarvik2014-$name.XXXXXX")"
trap 'chmod -R u+w "$install" 2>/dev/null; rm -rf "$install"' EXIT INT TERM
"$tool" mkinstall "$install/inst" $quick --source "$source_dir" >/dev/null
export BENCHMARK_DIR="$install/inst"
export TARVIK_WORK_DIR="$install/work"
installed="$BENCHMARK_DIR/Config/Scenarios"
[ -n "$quick" ] && installed="$installed/Quick"

# Prints the section's "MEASURE" records as "OPID NAME,milliseconds" lines
# (the names hold no commas); fails with the section's output.
section_times() {
  section_output="$("$tool" run-scenario "$1" --section "$2" --debug --idlemult 0)" \
    || { printf '%s: %s %s failed:\n%s\n' "$name" "$(basename "$1")" "$2" "$section_output" >&2; return 1; }
  printf '%s\n' "$section_output" | awk -F, '$1 == "MEASURE" {print $4 " " $3 "," $5}'
}

# Prints the summed operation times of the section.
section() {
  section_records="$(section_times "$1" "$2")" || return 1
  printf '%s\n' "$section_records" | awk -F, '{sum += $2} END {print sum + 0}'
}
