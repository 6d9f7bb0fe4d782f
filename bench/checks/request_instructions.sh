#!/usr/bin/env bash
# Instructions of a 1-item status request, counted by callgrind per thread and divided by the
# number of requests: what the module owns on its worker (owned_instructions.py says what counts),
# all the worker's instructions, and those of the simulated runtime's pool threads.
# Usage: request_instructions.sh DRIVER WORKDIR [OWNED_LIMIT [ref|name]]  ("name" names the item
# instead of giving its REF). Fails when the module-owned figure is above OWNED_LIMIT (0: none)
# and when it cannot be measured (no worker thread found, no module code on it).
set -euo pipefail
driver="$1"
work="$2"
limit="${3:-0}"
naming="${4:-ref}"
requests=2000
mkdir -p "${work}"
rm -f "${work}"/callgrind.request.*
valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="${work}/callgrind.request.%p" \
  "${driver}" "${requests}" "${naming}" >/dev/null 2>"${work}/valgrind.request.log"

worker=0
runtime=0
for file in "${work}"/callgrind.request.*; do
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "${file}")
  if grep -q '^c\?fn=([0-9]*) HmiGfx::CConnectionStatusCommand::Execute()' "${file}"; then
    worker=$(( worker + total ))
  elif grep -q '^c\?fn=([0-9]*) sim::detail::RuntimePool::Run(int)' "${file}"; then
    runtime=$(( runtime + total ))
  fi
done
printf 'per request by %s: worker %d instructions in all, runtime pool threads %d\n' "${naming}" \
  $(( worker / requests )) $(( runtime / requests ))
exec python3 "$(dirname "$0")/owned_instructions.py" "${requests}" "${limit}" --naming "${naming}" \
  --top "${VCS_OWNED_TOP:-0}" "${work}"/callgrind.request.*
