#!/usr/bin/env bash
# Stands in for a test that cannot run here because something it needs is missing (a program,
# the page's packages, a private mount namespace). Outside CI the test is skipped (77) with what
# is missing; with CI=true it fails, so a half-done set-up never gives a green run.
# Usage: missing_requirement.sh "what is missing"   (or source it and call missing_requirement)
missing_requirement() {
  if [ "${CI:-}" = true ]; then
    echo "MISSING under CI=true: $1 (scripts/setup installs it)" >&2
    exit 1
  fi
  echo "SKIP: $1 (scripts/setup installs it)"
  exit 77
}
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  missing_requirement "${1:?what is missing}"
fi
