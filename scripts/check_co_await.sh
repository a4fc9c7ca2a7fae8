#!/usr/bin/env bash
# Finds the forms g++ 12 miscompiles inside a `co_await` expression: a lambda with captures, or a
# braced temporary (`co_await X{...}`, `co_await f(T{...})`, `co_await f({...})`); the
# temporary is destroyed twice. The rule is in core/runtime/task.hpp: name it first, then
# await. Prints file:line for each and fails when there is one.
#
# Usage: check_co_await.sh SOURCE_DIR [FILE...]   (default: core desktop tests bench)
#        check_co_await.sh SOURCE_DIR --self-test FORMS
# The self-test passes when exactly the lines of FORMS that end in "risky" are reported.
set -euo pipefail

root=${1:?usage: check_co_await.sh SOURCE_DIR [FILE...]}
shift
cd "$root"
if [[ ${1:-} == --self-test ]]; then
  forms=${2:?the file of forms}
  expected=$(grep -n 'risky$' "$forms" | cut -d: -f1 | tr '\n' ' ')
  reported=$("$0" . "$forms" | sed -n 's/^[^:]*:\([0-9]*\): .*/\1/p' | tr '\n' ' ' || true)
  if [[ "$reported" != "$expected" ]]; then
    echo "expected reports on lines: $expected"
    echo "reported on lines:         $reported"
    exit 1
  fi
  exit 0
fi
if (($# > 0)); then
  files=("$@")
else
  mapfile -t files < <(grep -rlE --include='*.cpp' --include='*.hpp' --include='*.h' 'co_await' \
    core desktop tests bench 2>/dev/null | sort)
fi
((${#files[@]} > 0)) || exit 0

awk '
# Comments and literals become blanks (newlines kept), so braces in them count for nothing.
function clean(line,    out) {
  out = ""
  while (line != "") {
    if (in_block) {
      if (match(line, /\*\//)) { line = substr(line, RSTART + 2); in_block = 0; continue }
      return out
    }
    if (in_raw) {
      if ((p = index(line, raw_end)) > 0) { line = substr(line, p + length(raw_end)); in_raw = 0; out = out "\"\""; continue }
      return out
    }
    if (!match(line, /\/\/|\/\*|R"[^"( ]*\(|"|\x27/)) return out line
    out = out substr(line, 1, RSTART - 1)
    token = substr(line, RSTART, RLENGTH)
    line = substr(line, RSTART + RLENGTH)
    if (token == "//") return out
    if (token == "/*") { in_block = 1; continue }
    if (token ~ /^R"/) { raw_end = ")" substr(token, 3, length(token) - 3) "\""; in_raw = 1; continue }
    quote = token
    # Skips to the closing quote, over escapes.
    while (line != "") {
      c = substr(line, 1, 1)
      line = substr(line, 2)
      if (c == "\\") { line = substr(line, 2); continue }
      if (c == quote) break
    }
    out = out quote quote
  }
  return out
}

# The co_await expression starting at `at` in `text`: up to a `;` or `,` outside its own
# brackets, or a closing bracket it did not open. Lambda bodies inside it are left out.
function expression(text, at,    i, c, depth, out, prev, skip) {
  depth = 0; out = ""; prev = ""
  for (i = at; i <= length(text); i++) {
    c = substr(text, i, 1)
    if (c == "(" || c == "[") depth++
    else if (c == ")" || c == "]") { if (depth == 0) break; depth-- }
    else if (c == "{") {
      # A body (after `)`, `mutable`, `noexcept` or a `-> T` return type) is not part of the
      # expression: skip to its end.
      if (prev == ")" || out ~ /(mutable|noexcept|->[ \t\n]*[A-Za-z_:<>, \t\n]+)[ \t\n]*$/) {
        skip = 1
        for (i++; i <= length(text) && skip > 0; i++) {
          c = substr(text, i, 1)
          if (c == "{") skip++
          else if (c == "}") skip--
        }
        i--
        out = out "@"
        prev = "@"
        continue
      }
      depth++
    }
    else if (c == "}") { if (depth == 0) break; depth-- }
    else if ((c == ";" || c == ",") && depth == 0) break
    out = out c
    if (c !~ /[ \t\n]/) prev = c
  }
  return out
}

function line_of(offset,    n) {
  n = 1
  while (n < lines && starts[n + 1] <= offset) n++
  return n
}

function report(file, offset, what) {
  printf "%s:%d: %s inside a co_await expression; name it first, then await\n", file, line_of(offset), what
  found++
}

function scan(file,    rest, base, at, expr) {
  base = 0
  rest = text
  while ((at = index(rest, "co_await")) > 0) {
    base += at - 1
    before = base > 0 ? substr(text, base, 1) : ""
    after = substr(text, base + 9, 1)
    # `operator co_await` declares the operator; it awaits nothing.
    if (before !~ /[A-Za-z0-9_]/ && after !~ /[A-Za-z0-9_]/ && substr(text, 1, base) !~ /operator[ \t\n]*$/) {
      expr = expression(text, base + 9)
      if (expr ~ /(^|[^A-Za-z0-9_ \t\n\])>])[ \t\n]*\[[^]]*[^] \t\n][^]]*\][ \t\n]*(\(|\{|mutable|->|<)/)
        report(file, base + 1, "a lambda with captures")
      else if (expr ~ /[A-Za-z0-9_>][ \t\n]*\{/ || expr ~ /[(,][ \t\n]*\{/)
        report(file, base + 1, "a braced temporary")
    }
    base += 8
    rest = substr(text, base + 1)
  }
}

FNR == 1 {
  if (NR > 1) scan(previous)
  text = ""; lines = 0; in_block = 0; in_raw = 0
}
{
  starts[++lines] = length(text) + 1
  text = text clean($0) "\n"
  previous = FILENAME
}
END {
  if (NR > 0) scan(previous)
  if (found > 0) {
    printf "%d risky co_await expression(s); see core/runtime/task.hpp\n", found
    exit 1
  }
}
' "${files[@]}"
