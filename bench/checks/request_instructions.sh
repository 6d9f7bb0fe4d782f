#!/usr/bin/env bash
# Instructions of a 1-item status request by REF, counted by callgrind per thread: on the
# worker (the thread that runs the status command) and on the simulated runtime's pool threads,
# divided by the number of requests. Usage: request_instructions.sh DRIVER WORKDIR [WORKER_LIMIT [name]]
# ("name" names the item instead of giving its REF).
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
perWorker=$(( worker / requests ))
printf 'per request by %s: worker %d instructions, runtime pool threads %d\n' "${naming}" "${perWorker}" $(( runtime / requests ))
if [ "${limit}" -gt 0 ] && [ "${perWorker}" -gt "${limit}" ]; then
  echo "the worker's instructions per request are above the limit of ${limit}"
  exit 1
fi
