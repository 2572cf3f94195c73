# Shared helpers of the workload scripts (sourced, not run).
#
# WORK          the run's work folder; TARVIK_WORK_DIR chooses it, otherwise it
#               is a folder of the temporary directory named after the
#               installation, so that two installations never share one.
# SIZE          "quick" or "full": the size of the inputs this installation
#               was built with (written by the prepare scripts).
# measure OPID NAME COMMAND...
#               runs COMMAND, times it in milliseconds and records one MEASURE
#               record; a command that fails records an ERROR and ends the
#               script with a non-zero exit code.
# fail NAME MESSAGE
#               records an ERROR record for the operation NAME and ends the
#               script with exit code 1.
# soffice_run PROFILE ARGS...
#               runs LibreOffice headless with a private user profile PROFILE
#               (a folder in the work folder), so that runs never share one.
# soffice_profile NAME PROFILE
#               makes the user profile PROFILE with a first start, outside
#               any measured operation; a failure fails the operation NAME.
# PY            the interpreter that has NumPy (the one on PATH may not).
# THREADS       the machine's processors: every library that works in threads
#               (ImageMagick, ffmpeg, NumPy's BLAS) uses that many, set here
#               rather than left to each library's own guess, and threads
#               that wait sleep rather than spin (OMP_WAIT_POLICY), so that
#               waiting threads do not take time from working ones.

set -eu

SCRIPT="$(basename "$0")"
PY=/usr/bin/python3
CONVERT=/usr/bin/convert
FFMPEG=/usr/bin/ffmpeg
FFPROBE=/usr/bin/ffprobe
SQLITE=/usr/bin/sqlite3
SOFFICE=/usr/bin/soffice

THREADS="$(nproc 2>/dev/null || echo 1)"
export MAGICK_THREAD_LIMIT="$THREADS" OMP_NUM_THREADS="$THREADS" OPENBLAS_NUM_THREADS="$THREADS" \
  OMP_WAIT_POLICY=PASSIVE

if [ -n "${TARVIK_WORK_DIR:-}" ]; then
  WORK="$TARVIK_WORK_DIR"
else
  WORK="${TMPDIR:-/tmp}/tarvik2014-work-$(printf '%s' "${BENCHMARK_DIR:-none}" | cksum | cut -d' ' -f1)"
fi
mkdir -p "$WORK"

SIZE=full
if [ -r "$BENCHMARK_DIR/Scripts/ScriptCommon/inputs/size" ]; then
  SIZE="$(cat "$BENCHMARK_DIR/Scripts/ScriptCommon/inputs/size")"
fi

now_ms() { date +%s%3N; }

# Fields are separated by commas in the logger's records: none may hold one.
field() { printf '%s' "$1" | tr ',\n' '; '; }

log_record() {
  "$BENCHMARK_DIR/bin/tarvik2014-log" "$@"
}

fail() {
  log_record ERROR "$SCRIPT" "$(field "$1")" 1 "$(field "$2")" || true
  echo "$SCRIPT: $1: $2" >&2
  exit 1
}

measure() {
  # Variables of their own: COMMAND may be a shell function of the script.
  _measure_opid="$1"; _measure_name="$2"; shift 2
  _measure_log="$WORK/$SCRIPT.$_measure_opid.log"
  _measure_start=$(now_ms)
  _measure_status=0
  "$@" >"$_measure_log" 2>&1 || _measure_status=$?
  _measure_elapsed=$(( $(now_ms) - _measure_start ))
  if [ "$_measure_status" -ne 0 ]; then
    fail "$_measure_name" "$(basename "$1") exited with $_measure_status: $(tail -n 1 "$_measure_log")"
  fi
  log_record MEASURE "$SCRIPT" "$(field "$_measure_name")" "$_measure_opid" "$_measure_elapsed" \
    || { echo "$SCRIPT: operation $_measure_opid could not be recorded" >&2; exit 1; }
}

# Checks that a file an operation should have written is there and not empty.
expect_file() {
  [ -s "$2" ] || fail "$1" "$(basename "$2") was not written"
}

soffice_run() {
  profile="$1"; shift
  "$SOFFICE" "-env:UserInstallation=file://$profile" --headless --invisible --norestore --nologo \
    --nodefault --nolockcheck "$@"
}

# A person's first start of LibreOffice, after installing or upgrading it,
# runs its graphics self-tests: seconds of drawing and clearing large bitmaps
# that no later start repeats, because the desktop's first window records in
# the profile that this version has started there ("ooSetupLastVersion"). A
# headless start never opens that window, records nothing, and so repeats the
# self-tests on every start: they would be most of each measured operation,
# and its most variable part. The profile is therefore made with one start,
# then given the record a person's profile has after their first day.
soffice_profile() {
  _profile_name="$1"; _profile="$2"
  rm -rf "$_profile.warmup"
  mkdir -p "$_profile.warmup"
  printf 'warm up\n' > "$_profile.warmup/start.txt"
  soffice_run "$_profile" --convert-to pdf --outdir "$_profile.warmup" "$_profile.warmup/start.txt" >/dev/null 2>&1 \
    || fail "$_profile_name" "LibreOffice does not start"
  expect_file "$_profile_name" "$_profile.warmup/start.pdf"
  rm -rf "$_profile.warmup"
  _profile_version="$("$SOFFICE" --version 2>/dev/null \
    | sed -n 's/^[A-Za-z ]* \([0-9][0-9]*\.[0-9][0-9]*\)\..*/\1/p' | head -n 1)"
  [ -n "$_profile_version" ] || fail "$_profile_name" "$SOFFICE --version names no version"
  _profile_settings="$_profile/user/registrymodifications.xcu"
  grep -q '</oor:items>' "$_profile_settings" 2>/dev/null \
    || fail "$_profile_name" "LibreOffice wrote no settings into $_profile"
  sed "s#</oor:items>#<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>$_profile_version</value></prop></item>\\n</oor:items>#" \
    "$_profile_settings" > "$_profile_settings.new" && mv "$_profile_settings.new" "$_profile_settings" \
    || fail "$_profile_name" "the settings of $_profile could not be written"
}

# Enters the work folder of a group, which its initialize script made.
enter_group_folder() {
  cd "$WORK/$1" 2>/dev/null || fail "$SCRIPT" "no work folder $WORK/$1: the initialize section has not run"
}

# A fresh, empty work folder for one group; its scripts run in it.
fresh_group_folder() {
  rm -rf "${WORK:?}/$1"
  mkdir -p "$WORK/$1"
}

# Checks an output with check-output; a wrong one fails the operation NAME.
check() {
  _check_name="$1"; shift
  _check_problem="$("$PY" "$BENCHMARK_DIR/Scripts/ScriptCommon/check-output" "$@" 2>&1)" \
    || fail "$_check_name" "$_check_problem"
}
