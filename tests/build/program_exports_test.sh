#!/usr/bin/env bash
# The program exports none of its own symbols: its dynamic symbol table holds only what the
# shared libraries it loads take from it. Exporting them all (the GModule default) puts some
# 8,000 names in that table, which every run keeps in memory and every library's symbol lookup
# searches first.
# Usage: program_exports_test.sh <program>
set -euo pipefail
exported=$(nm -D --defined-only -C "$1")
own=$(grep -c 'zelto::' <<<"$exported" || true)
if [ "$own" -ne 0 ]; then
  echo "$1 exports $own of its own symbols, for example:" >&2
  grep -m 5 'zelto::' <<<"$exported" >&2
  exit 1
fi
echo "$1 exports $(wc -l <<<"$exported") symbols, none of its own"
