#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Orvane developers

# Runs every libFuzzer target for SECONDS seconds each (60 in CI):
#     scripts/fuzz.sh SECONDS [target...]
# Every fuzz/fuzz_<name>.cpp is the target <name>; without names all of them run.
# Builds them first with clang-14 in build/fuzz (ORVANE_FUZZ_BUILD names another folder).
# Prints executions and time per target; exits non-zero when any target found a crash, a leak,
# an input that ran out of memory or one that took longer than the per-input timeout
# (ORVANE_FUZZ_TIMEOUT seconds, 5 unless set): its input is then in <build>/fuzz-artifacts/.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:?usage: scripts/fuzz.sh SECONDS [target...]}
shift
build=${ORVANE_FUZZ_BUILD:-$root/build/fuzz}
all_targets=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  name=${source##*/fuzz_}
  all_targets+=("${name%.cpp}")
done
targets=("${@:-${all_targets[@]}}")
jobs=${ORVANE_FUZZ_JOBS:-2}
timeout=${ORVANE_FUZZ_TIMEOUT:-5}

# Warnings stay warnings in this build: clang warns about things gcc does not, and the gcc
# builds are the ones that hold the code to -Werror.
if [[ ! -f $build/build.ninja ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" \
    -DORVANE_FUZZ=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_WERROR=OFF >/dev/null || exit 2
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" || exit 2

# Longest input per target: index lines must pass the 32,767th position, and RTF sheets come
# whole (the largest of the shared corpus is 334 KB), pictures and all, so a slow reading of a
# large one shows as a timeout.
max_len() {
  case $1 in
    index_line) echo 40000 ;;
    index_file) echo 70000 ;;
    rtf) echo 1048576 ;;
    html_text) echo 200000 ;;
    pdf_text) echo 262144 ;;
    *) echo 4096 ;;
  esac
}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:suppressions=$root/tests/sanitizers/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
status=0
summary=()
for target in "${targets[@]}"; do
  work=$build/fuzz-corpus/$target   # grows over runs; the seeds in fuzz/corpus stay as they are
  mkdir -p "$work"
  # Inputs that once broke this target start every run.
  for fixture in "$root"/tests/*/data/regressions/"$target"-*; do
    [[ -f $fixture ]] && cp "$fixture" "$work/"
  done
  seeds=()
  [[ -d $root/fuzz/corpus/$target ]] && seeds+=("$root/fuzz/corpus/$target")
  # fuzz/dictionaries/<target>.dict, or one shared by several targets.
  dict_name=$target
  case $target in
    index_line | index_file) dict_name=index ;;
    parameter_file) dict_name=parameter ;;
    document_path) dict_name=path ;;
    html_text) dict_name=html ;;
    pdf_text) dict_name=pdf ;;
    text_query) dict_name=query ;;
    rtf) [[ -d $root/../shared/corpus/rtf ]] && seeds+=("$root/../shared/corpus/rtf") ;;
  esac
  dict=()
  [[ -f $root/fuzz/dictionaries/$dict_name.dict ]] &&
    dict=(-dict="$root/fuzz/dictionaries/$dict_name.dict")
  log=$build/fuzz-$target.log
  start=$(date +%s%N)
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
    -timeout="$timeout" -rss_limit_mb=3072 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$artifacts/$target-" "$work" "${seeds[@]}" >"$log" 2>&1
  code=$?
  end=$(date +%s%N)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  tenths=$(((end - start) / 100000000))
  line=$(printf '%-15s %12s executions %6d.%d s %8s exec/s' "$target" "${runs:-?}" \
    $((tenths / 10)) $((tenths % 10)) "${rate:-?}")
  if [[ $code -ne 0 ]]; then
    status=1
    line+="   FAILED (exit $code, see $log)"
    grep -m1 -E '^==[0-9]+== ?ERROR|^\*\*\*|SUMMARY|runtime error' "$log" >&2
  fi
  echo "$line"
  summary+=("$line")
done
echo
printf '%s\n' "${summary[@]}"
exit $status
