#!/usr/bin/env bash
# Each folder of src/ is a library that may include only its own headers and those of the
# libraries below it: engine <- folders <- cli; engine, encoding, folders <- widgets, files,
# text_view <- compare_window, folder_window, aux_windows <- app.
# Prints every include that points the wrong way and fails if there is one.
set -u
src="$1/src"
allowed() {
  case "$1" in
    engine) echo "engine" ;;
    encoding) echo "encoding" ;;
    folders) echo "folders engine" ;;
    cli) echo "cli folders engine" ;;
    widgets) echo "widgets" ;;
    files) echo "files encoding" ;;
    text_view) echo "text_view encoding" ;;
    compare_window) echo "compare_window text_view widgets files engine encoding" ;;
    folder_window) echo "folder_window folders widgets files engine encoding" ;;
    aux_windows) echo "aux_windows widgets" ;;
    app) echo "app compare_window folder_window folders text_view aux_windows widgets files engine encoding" ;;
    *) echo "" ;;
  esac
}
status=0
for dir in "$src"/*/; do
  module=$(basename "$dir")
  ok=" $(allowed "$module") "
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    if [[ "$ok" != *" $target "* ]]; then
      echo "${file#"$1"/}: includes $target/ (allowed: $(allowed "$module"))"
      status=1
    fi
  done < <(grep -rHE '^#include "[^/"]+/' "$dir" --include='*.h' --include='*.cpp' | sed 's/:#/:#/')
done
exit $status
