#!/usr/bin/env bash
# The program and its web view module (platform/web/web_view_loader.h): the
# program exports every symbol of ours the module leaves undefined (else the
# module fails to load and no video plays), and the program itself loads
# neither WebKit nor wx's webview component at its start.
#   web_view_module_test.sh PROGRAM MODULE
set -euo pipefail
program=$1
module=$2

ours() { c++filt | grep -E '(^|[ :])(platform|qel)::' || true; }
needed=$(nm -D --undefined-only "$module" | awk '{ print $2 }' | sort -u)
exported=$(nm -D --defined-only "$program" | awk '{ print $3 }' | sort -u)
missing=$(comm -23 <(echo "$needed") <(echo "$exported") | ours)
if [ -n "$missing" ]; then
  echo "the program does not export what the web view module needs:"
  echo "$missing"
  exit 1
fi
echo "the module needs $(echo "$needed" | ours | wc -l) symbols of ours, all exported by the program"

linked=$(ldd "$program" | grep -i -E 'webkit|wx_gtk3u_webview' || true)
if [ -n "$linked" ]; then
  echo "the program links the web view's back end:"
  echo "$linked"
  exit 1
fi
