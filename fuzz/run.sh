#!/usr/bin/env bash
# Runs the fuzz targets one after another (see README.md).
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET ...]      default: every target
# Each target works on BUILD_DIR/fuzz/corpus/<target>; a crash input is kept as
# BUILD_DIR/fuzz/findings/<target>-crash-..., its log beside it, and the script fails.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET ...]}
EACH=${2:-30}
shift 2 || shift $#
TARGETS=("$@")
if ((${#TARGETS[@]} == 0)); then
  TARGETS=(plan_file plan_list settings_file update_list cabinet report_template version_note sheet_file exchange_file result_files sheet_index
           club_list backup_database version_file server_txt member_list)
fi

FINDINGS="$BUILD/fuzz/findings"
mkdir -p "$FINDINGS"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen

failed=0
for t in "${TARGETS[@]}"; do
  exe="$BUILD/fuzz/fuzz_$t"
  log="$FINDINGS/$t.log"
  if [[ ! -x $exe ]]; then
    echo "fuzz_$t: not built ($exe)"
    failed=1
    continue
  fi
  "$exe" -max_total_time="$EACH" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$FINDINGS/$t-" "$BUILD/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  speed=$(grep -oE '^stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  cov=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+' | tail -1)
  if ((rc == 0)); then
    echo "fuzz_$t: ${EACH}s, runs ${runs:-?}, ${speed:-?} exec/s, ${cov:-?}, no finding"
  else
    echo "fuzz_$t: FINDING (exit $rc), see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
    failed=1
  fi
done
exit $failed
