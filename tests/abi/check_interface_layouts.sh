#!/usr/bin/env bash
# Checks the virtual-table layout of every interface the module shares with the runtime, the
# framework and the clients, under the Microsoft ABI (the runtime's compiler) and under the
# GNU ABI (this build's compilers), against the slot table below.
#
# Usage: check_interface_layouts.sh CLANG++ SOURCE_DIR
#
# Clang lays the tables out for each target and prints them (-fdump-vtable-layouts). The
# Microsoft target needs no Microsoft headers: the interface headers parse against the
# compiler's freestanding headers and the small stand-ins in std_stubs/. A probe class per
# interface (a constructor that is defined) makes clang build that interface's table.
#
# Under the Microsoft ABI a virtual destructor takes one slot; under the GNU ABI it takes two
# (complete and deleting). The check folds the two into one, so one table serves both ABIs:
# after a virtual destructor, GNU slot numbers are one higher than the ones below.
set -euo pipefail
clang="$1"
source_dir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT

# The slot table. "Interface : Base" opens an interface whose table begins with its base's;
# each line below it is one of its own slots: number, operation, parameter types as clang
# prints them.
cat > "${work}/expected.txt" <<'EOF'
ICfUnknown
  0 AddRef()
  1 Release()
  2 QueryInterface(const CFUUID &, void **)
ICfComponentLifecycle : ICfUnknown
  3 Activate()
  4 Deactivate()
ICfArrayVariant : ICfUnknown
  3 GetCount(std::uint32_t *)
  4 GetAt(std::uint32_t, CFVARIANT *)
  5 GetAtPtr(std::uint32_t, const CFVARIANT **)
HmiGfx::IConnectionSource : ICfComponentLifecycle
  5 ReadConnections(CFVARIANT, HmiGfx::IConnectionReadReply *)
  6 ReadConnections(CFVARIANT, CFSTR, HmiGfx::IConnectionReadReply *)
  7 GetConnectionStatus(CFVARIANT, HmiGfx::IConnectionStatusReadReply *)
  8 SetAddress(SREF, CFSTR, HmiGfx::IConnectionChangeReply *)
  9 SetConnectionMode(CFVARIANT, std::uint32_t, HmiGfx::IConnectionModeChangeReply *)
  10 Subscribe(CFVARIANT, HmiGfx::IConnectionSourceNotification *, HmiGfx::IConnectionSourceSubscription **)
  11 ChangeConnParameters(SREF, CFVARIANT, CFVARIANT, HmiGfx::IConnectionChangeReply *)
HmiGfx::IConnectionSourceSubscription : ICfUnknown
  3 AddItems(CFVARIANT)
  4 RemoveItems(CFVARIANT)
  5 Unsubscribe()
HmiGfx::IConnectionReadReply : ICfUnknown
  3 OnReadComplete(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT)
HmiGfx::IConnectionStatusReadReply : ICfUnknown
  3 OnConnectionStatusReadComplete(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT)
HmiGfx::IConnectionModeChangeReply : ICfUnknown
  3 OnConnectionModeChangeComplete(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT)
HmiGfx::IConnectionChangeReply : ICfUnknown
  3 OnConnectionAddressChangeComplete(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT)
HmiGfx::IConnectionSourceNotification : ICfUnknown
  3 OnDataChanged(CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT, CFVARIANT)
HmiShd::ICommand : ICfUnknown
  3 Execute()
HmiShd::IEntity : ICfUnknown
  3 GetName(CFSTR *)
ICfThreadObject : ICfUnknown
  3 Post(HmiShd::ICommand *, bool, bool *)
  4 Start(CFSTR)
  5 Stop(bool)
ISessionInfo : ICfUnknown
  3 GetUserName(CFSTR *)
  4 GetStationName(CFSTR *)
  5 GetLanguage(std::uint32_t *)
  6 GetSessionId(std::uint64_t *)
ISystemSource : ICfUnknown
  3 GetSystemCount(std::uint32_t *)
  4 GetSystemAt(std::uint32_t, CFVARIANT *)
  5 GetLocalSystem(CFVARIANT *)
  6 IsSystemAvailable(const CFVARIANT *, std::uint32_t *)
  7 GetSystemName(const CFVARIANT *, CFSTR *)
  8 GetSystemType(const CFVARIANT *, std::uint32_t *)
  9 Advise(ICfUnknown *, std::uint32_t *)
  10 Unadvise(std::uint32_t)
  11 Refresh()
  12 GetState(std::uint32_t *)
  13 ResolveNames(std::uint32_t, ICfArrayVariant *, ICfArrayVariant **)
  14 ResolveIds(std::uint32_t, ICfArrayVariant *, ICfArrayVariant **)
Variable
  0 destructor
  1 operator==(const Variable &) const
  2 clone() const
UuidVar : Variable
DynVar : Variable
MappingVar : Variable
TextVar : Variable
UIntegerVar : Variable
ShortVar : Variable
AnyTypeVar : Variable
PerixIdentifierVar : Variable
Hmi::IHmiUnknown
  0 AddRef()
  1 Release()
  2 QueryInterface(const UuidVar &, void **)
  3 destructor
Hmi::IHmiIterator<Hmi::IConnectionValue>
  0 Destroy()
  1 Advance()
  2 Clone() const
  3 Current() const
  4 IsEqual(const IHmiIterator<TEntry> &) const
Hmi::IHmiCollection<Hmi::IConnectionValue> : Hmi::IHmiUnknown
  4 Begin()
  5 End()
  6 Count()
Hmi::IConnectionValue : Hmi::IHmiUnknown
  4 GetResult(std::uint32_t *)
  5 GetIdentifier(PerixIdentifierVar *)
  6 GetFields(UIntegerVar **, TextVar **, UIntegerVar **, TextVar **)
  7 GetElementValue(std::uint32_t, Variable **)
Hmi::IConnectionError : Hmi::IHmiUnknown
  4 GetResult(std::uint32_t *)
  5 GetIdentifier(PerixIdentifierVar *)
Hmi::INameObject : Hmi::IHmiUnknown
  4 GetKind(std::uint32_t *)
  5 GetAttributeCount(std::uint32_t *)
  6 GetIdentifier(PerixIdentifierVar *, std::uint32_t *)
  7 GetName(TextVar *, TextVar *, std::uint32_t)
Hmi::ITagValueEntry : Hmi::IHmiUnknown
  4 GetResult(std::uint32_t *)
  5 GetIdentifier(PerixIdentifierVar *)
  6 GetValue(Variable **, std::uint64_t *, std::uint32_t *)
Hmi::IHmiConnectionReadReply : Hmi::IHmiUnknown
  4 OnRead(std::uint32_t, std::uint32_t, Hmi::IConnectionValueList *, std::uint32_t)
Hmi::IHmiConnectionCommandReply : Hmi::IHmiUnknown
  4 OnDisable(std::uint32_t, std::uint32_t, Hmi::IConnectionErrorList *, std::uint32_t)
  5 OnEnable(std::uint32_t, std::uint32_t, Hmi::IConnectionErrorList *, std::uint32_t)
Hmi::IHmiConnectionWriteReply : Hmi::IHmiUnknown
  4 OnWrite(std::uint32_t, std::uint32_t, Hmi::IConnectionErrorList *, std::uint32_t)
Hmi::INameReadReply : Hmi::IHmiUnknown
  4 OnNameIds(std::uint32_t, std::uint32_t, const DynVar *, const DynVar *, const Variable *, std::uint32_t)
  5 OnRead(std::uint32_t, std::uint32_t, Hmi::INameObjectList *, std::uint32_t)
  6 OnProgress(std::uint32_t, std::uint32_t, std::uint32_t)
Hmi::ITagSubscription : Hmi::IHmiUnknown
  4 AddItems(const DynVar &)
  5 RemoveItems(const DynVar &)
  6 End()
Hmi::ITagValueNotification : Hmi::IHmiUnknown
  4 OnValues(std::uint32_t, std::uint32_t, Hmi::ITagValueCollection *)
  5 OnValues(std::uint32_t, std::uint32_t, Hmi::ITagValueCollection *, const Variable *)
  6 OnQuality(std::uint32_t)
  7 OnState(std::uint32_t)
  8 OnSubscribed(std::uint32_t, Hmi::ITagSubscription *)
Hmi::IHmiConnection : Hmi::IHmiUnknown
  4 ReadStatus(const DynVar &, Hmi::IHmiConnectionReadReply *)
  5 ReadDetails(const DynVar &, Hmi::IHmiConnectionReadReply *)
  6 WriteAddress(const PerixIdentifierVar &, const TextVar &, Hmi::IHmiConnectionWriteReply *)
  7 Disable(const DynVar &, Hmi::IHmiConnectionCommandReply *)
  8 Enable(const DynVar &, Hmi::IHmiConnectionCommandReply *)
  9 WriteParameters(const PerixIdentifierVar &, const MappingVar &, Hmi::IHmiConnectionWriteReply *)
Hmi::IName : Hmi::IHmiUnknown
  4 LookupNamesById(const DynVar &, Hmi::INameReadReply *)
  5 LookupIdsByName(const DynVar &, const DynVar &, Hmi::INameReadReply *)
  6 ReadAttributes(const DynVar &, const DynVar &, Hmi::INameReadReply *)
  7 ReadObjects(const DynVar &, const DynVar &, const DynVar &, const DynVar &, const TextVar &, std::uint32_t, std::uint32_t, std::int16_t, const DynVar &, Hmi::INameReadReply *)
Hmi::ITagValue : Hmi::IHmiUnknown
  4 ReadTags(const DynVar &, Hmi::ITagValueNotification *)
  5 WriteTags(const DynVar &, const DynVar &)
  6 ReadTagNames(const DynVar &, Hmi::INameReadReply *)
  7 BrowseTags(const TextVar &, Hmi::INameReadReply *)
  8 GetTagCount(std::uint32_t *)
  9 Flush()
  10 SubscribeTags(const DynVar &, Hmi::ITagValueNotification *)
EOF

# Every class with virtual functions in the shared headers must have its table above.
awk '
  /^[ \t]*(struct|class)[ \t]/ && !/;[ \t]*$/ {
    name = $2; if (name == "HOST_API") name = $3; sub(/[:{].*/, "", name); current = name
  }
  /virtual/ && current != "" { print current }
' "${source_dir}"/host/*.h "${source_dir}"/threading/entity.h | sort -u > "${work}/declared.txt"
awk '/^[^ ]/ { name = $1; sub(/<.*/, "", name); sub(/.*::/, "", name); print name }' "${work}/expected.txt" |
  sort -u > "${work}/listed.txt"
missing="$(comm -23 "${work}/declared.txt" "${work}/listed.txt")"
if [ -n "${missing}" ]; then
  echo "classes with virtual functions missing from the slot table: ${missing}" >&2
  exit 1
fi

# Full expected table per interface: the base's table, then the own slots, numbered on.
awk '
  /^[^ ]/ {
    name = $1; base = ($2 == ":") ? $3 : ""
    order[++count] = name; n[name] = 0
    if (base != "") for (i = 1; i <= n[base]; i++) slot[name, ++n[name]] = slot[base, i]
    next
  }
  {
    number = $1; $1 = ""; sub(/^ /, "")
    if (number != n[name]) { printf "slot table: %s slot %s out of order\n", name, number > "/dev/stderr"; exit 1 }
    slot[name, ++n[name]] = $0
  }
  END { for (k = 1; k <= count; k++) for (i = 1; i <= n[order[k]]; i++) printf "%s %d %s\n", order[k], i - 1, slot[order[k], i] }
' "${work}/expected.txt" > "${work}/expected_full.txt"

# The probe translation unit: every shared header, one probe class per interface.
{
  for header in "${source_dir}"/host/*.h "${source_dir}"/threading/entity.h; do
    echo "#include \"${header}\""
  done
  awk '/^[^ ]/ {
    probe = $1; gsub(/[^A-Za-z0-9]/, "_", probe)
    printf "struct %s_LayoutProbe : %s { %s_LayoutProbe(); };\n", probe, $1, probe
    printf "%s_LayoutProbe::%s_LayoutProbe() {}\n", probe, probe
  }' "${work}/expected.txt"
} > "${work}/probe.cpp"
awk '/^[^ ]/ { probe = $1; gsub(/[^A-Za-z0-9]/, "_", probe); print probe, $1 }' "${work}/expected.txt" \
  > "${work}/probes.txt"

# Turns clang's dump into "Interface slot operation" lines: probe tables only, no RTTI or
# offset entries, no return types or notes, a destructor's entries folded into one.
normalise() {
  awk -v probes="${work}/probes.txt" '
    BEGIN { while ((getline line < probes) > 0) { split(line, f, " "); interface[f[1] "_LayoutProbe"] = f[2] } }
    /^(VFTable|Vtable) for / {
      name = ""; if (match($0, /[A-Za-z0-9_]*_LayoutProbe/)) name = substr($0, RSTART, RLENGTH)
      if (!(name in interface) || $0 !~ /_LayoutProbe. \(/) name = ""
      number = 0; previous = ""; next
    }
    /^$/ { name = ""; next }
    name != "" && /^ *[0-9]+ \| / {
      entry = $0; sub(/^ *[0-9]+ \| /, "", entry)
      if (entry ~ /offset_to_top|RTTI$|vcall_offset|vbase_offset/) next
      while (entry ~ / \[[^]]*\]$/) sub(/ \[[^]]*\]$/, "", entry)
      if (entry ~ /::~/) entry = "destructor"
      else {
        paren = index(entry, "("); head = substr(entry, 1, paren - 1); tail = substr(entry, paren)
        sub(/.*[ *&]/, "", head); n = split(head, parts, "::"); entry = parts[n] tail
      }
      if (entry == "destructor" && previous == "destructor") next
      previous = entry
      print interface[name], number++, entry
    }
  '
}

status=0
for target in x86_64-pc-windows-msvc x86_64-w64-mingw32 x86_64-linux-gnu; do
  # The same stand-in headers for every target, so that no target needs its own library.
  if ! "${clang}" -std=c++20 -fno-rtti -target "${target}" -nostdinc++ -nostdlibinc -ffreestanding \
       -isystem "${here}/std_stubs" -I"${source_dir}" -Xclang -fdump-vtable-layouts -S -emit-llvm -o /dev/null \
       "${work}/probe.cpp" > "${work}/dump.txt"; then
    exit 1
  fi
  normalise < "${work}/dump.txt" | sort -k1,1 -k2,2n > "${work}/actual.txt"
  sort -k1,1 -k2,2n "${work}/expected_full.txt" > "${work}/expected_sorted.txt"
  if diff -u "${work}/expected_sorted.txt" "${work}/actual.txt" > "${work}/diff.txt"; then
    echo "${target}: $(awk '{print $1}' "${work}/actual.txt" | sort -u | wc -l) tables, $(wc -l < "${work}/actual.txt") slots as expected"
  else
    echo "${target}: layouts differ from the slot table (- expected, + laid out):" >&2
    cat "${work}/diff.txt" >&2
    status=1
  fi
done
exit "${status}"
