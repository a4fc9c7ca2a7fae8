#!/usr/bin/env bash
# The MLS group benchmarks of both implementations on this machine, one after the other: ours
# (bench/mls_group_bench.cpp, each figure beside its anchor) and the independent one under node
# (bench/mls_group_ts_mls_bench.mjs), then the group creation of each as a multiple of 100 HPKE
# seals and signatures in its own primitives, side by side. The ratios, not the times, are what
# compares across a busy machine.
# Usage: bench/mls_group_bench.sh [--runs N] [BUILD_FOLDER]   (defaults: 5 runs, build/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=5 build=$root/build
while [ "$#" -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
ours=$build/bench/zelto_bench_mls_group
if [ ! -x "$ours" ]; then
  echo "no $ours: build the target bench/zelto_bench_mls_group" >&2
  exit 1
fi

ours_out=$(mktemp) theirs_out=$(mktemp)
trap 'rm -f "$ours_out" "$theirs_out"' EXIT
echo "== ours"
"$ours" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_color=false | tee "$ours_out"
echo
echo "== ts-mls"
node "$root/bench/mls_group_ts_mls_bench.mjs" --runs "$runs" | tee "$theirs_out"

ratio_of() { sed -n 's/^group creation \/ 100 (HPKE seal + signature): //p' "$1" | tail -n 1; }
echo
printf '%-48s %10s %10s\n' "" "ours" "ts-mls"
printf '%-48s %10s %10s\n' "group creation / 100 (HPKE seal + signature)" \
  "$(ratio_of "$ours_out")" "$(ratio_of "$theirs_out")"
