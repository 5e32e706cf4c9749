#!/usr/bin/env bash
# Coverage-guided fuzzing of the whole extraction with libFuzzer, ASan and UBSan (clang).
#   tests/fingerprint/extract/fuzz-extract.sh [seconds=60] [work folder=/tmp/extract-fuzz]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-60}"
work="${2:-/tmp/extract-fuzz}"
mkdir -p "$work/corpus"
fp="$root/fingerprint"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$fp" -I"$fp/extract" -I"$fp/template" -I"$fp/tables" \
  "$here/ExtractFuzzMain.cpp" "$fp"/extract/*.cpp "$fp/template/Template.cpp" "$fp/tables/Tables.cpp" \
  -o "$work/extract_fuzzer"
# Seeds: one short input per image mode.
printf '\x00\x10\xf0' >"$work/corpus/bytes"
printf '\x01\x00\xff\x80' >"$work/corpus/blocks"
printf '\x02\x55\xaa\x0f' >"$work/corpus/bits"
printf '\x03\x05\x02\x10\x20' >"$work/corpus/stripes"
"$work/extract_fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$work/corpus"
