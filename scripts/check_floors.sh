#!/usr/bin/env bash
# Fails when a file includes a header of a higher floor, and prints the line.
# The floors, lowest first: platform; client/core; client/records;
# client/webapi; client/controllers; client/transfer; client/ui. The engine and
# the service stand on platform alone (and the client may include the engine's
# interface). Tests, benchmarks and fuzz targets may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

# forbidden <folder> <pattern of included paths it must not include>
forbidden() {
  local folder="$1" pattern="$2"
  [ -d "$folder" ] || return 0
  grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($pattern)/" "$folder" || true
}

offending="$(
  forbidden platform 'client|engine|service|tests'
  forbidden client/core 'client/(records|webapi|controllers|transfer|ui)|engine|service'
  forbidden client/records 'client/(webapi|controllers|transfer|ui)|engine|service'
  forbidden client/webapi 'client/(controllers|transfer|ui)|engine|service'
  forbidden client/controllers 'client/(transfer|ui)|service'
  forbidden client/transfer 'client/ui|service'
  forbidden client/ui 'service'
  forbidden engine 'client|service'
  forbidden service 'client|engine'
)"
if [ -n "$offending" ]; then
  echo "check_floors: includes of a higher floor:"
  echo "$offending"
  exit 1
fi
echo "check_floors: no include goes up a floor"
