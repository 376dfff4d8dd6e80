#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says, with
# the clang-format of Debian 12 (version 14: other versions lay some code
# out differently). Prints the files that differ and how to fix them.
#   scripts/check-format.sh          check (exit 1 when a file differs)
#   scripts/check-format.sh --fix    format the files that differ in place
# Exit 77 (CTest's "skipped") when the tree is no git checkout or no
# clang-format 14 is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

tool=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null &&
     "$candidate" --version | grep -q 'clang-format version 14\.'; then
    tool=$candidate
    break
  fi
done
if [ -z "$tool" ]; then
  echo "check-format: clang-format 14 not found (Debian package clang-format); not checked" >&2
  exit 77
fi
if ! files=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null); then
  echo "check-format: not a git checkout; not checked" >&2
  exit 77
fi

mapfile -t tracked <<<"$files"
existing=()
for file in "${tracked[@]}"; do
  [ -f "$file" ] && existing+=("$file") # a deleted file not yet staged is left out
done
# One run over all files; each differing file reports its first place.
report=$("$tool" --dry-run -Werror --ferror-limit=1 "${existing[@]}" 2>&1 || true)
mapfile -t differing < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ ${#differing[@]} -eq 0 ] && grep -q 'error' <<<"$report"; then
  echo "$report" >&2 # clang-format failed for another reason (a bad .clang-format)
  exit 1
fi

if [ ${#differing[@]} -eq 0 ]; then
  echo "check-format: $(wc -l <<<"$files") files laid out as .clang-format says"
  exit 0
fi
if [ "$fix" -eq 1 ]; then
  "$tool" -i "${differing[@]}"
  printf 'formatted: %s\n' "${differing[@]}"
  exit 0
fi
printf '%s\n' "${differing[@]}"
echo "check-format: ${#differing[@]} file(s) above differ from .clang-format." >&2
echo "Format them with: scripts/check-format.sh --fix" >&2
echo "(or one file: $tool -i FILE)" >&2
exit 1
