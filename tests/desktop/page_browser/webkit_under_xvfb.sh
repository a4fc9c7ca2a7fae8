#!/usr/bin/env bash
# The page's browser cases in WebKitGTK on a private Xvfb display and D-Bus session, so that no
# desktop the test started in is touched.
# Usage: webkit_under_xvfb.sh <node> <page policy tool> <page browser host> <screenshot folder>
#          [more arguments of run.mjs, such as --shard K/N]
set -euo pipefail
node=$1
policy_tool=$2
host=$3
out=$4
source "$(dirname "${BASH_SOURCE[0]}")/../../support/display_session.sh"
session_reexec -- "$@"
session_work
session_home
session_xvfb 1600x1000x24
# Nothing may still be writing into $work when it is removed: no accessibility bus started on
# demand, no shader cache written by the web processes as they end.
export NO_AT_BRIDGE=1 MESA_SHADER_CACHE_DISABLE=true
cd "$(dirname "${BASH_SOURCE[0]}")/../../../ui"
"$node" test-browser/run.mjs --engine webkit --policy-tool "$policy_tool" --host "$host" --out "$out" \
  "${@:5}"
