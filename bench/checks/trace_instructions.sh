#!/usr/bin/env bash
# Instructions of one switched-off trace call of each form, counted by callgrind in the
# functions of trace_site_driver, against the empty call site; the floor's hidden-mask site
# costs 3 more. Usage: trace_instructions.sh DRIVER WORKDIR [LIMIT]  (LIMIT 3 by default)
set -euo pipefail
driver="$1"
work="$2"
mkdir -p "${work}"
count=1000
limit="${3:-3}"

# Inclusive instructions per call of the site function.
per_call() {
  local site="$1" out="${work}/callgrind.${1}"
  valgrind --tool=callgrind --callgrind-out-file="${out}" --toggle-collect="bench_sites::${site}()" \
    "${driver}" "${site}" "${count}" >/dev/null 2>"${work}/valgrind.${site}.log"
  local total
  total=$(sed -n 's/^summary: *\([0-9]*\).*/\1/p' "${out}")
  echo $(( (total + count / 2) / count ))
}

empty=$(per_call EmptySite)
failed=0
printf '%-26s %12s %10s\n' site "instr/call" "beyond empty"
printf '%-26s %12s %10s\n' EmptySite "${empty}" 0
for site in MaskSite TraceLevelFailure TraceLevelTimeout TraceLevelInfo TraceWide TracePrecondition TracePreconditionNoCode; do
  n=$(per_call "${site}")
  extra=$(( n - empty ))
  verdict=""
  if [ "${extra}" -gt "${limit}" ]; then verdict="  above the limit of ${limit}"; failed=1; fi
  printf '%-26s %12s %10s%s\n' "${site}" "${n}" "${extra}" "${verdict}"
done
exit "${failed}"
