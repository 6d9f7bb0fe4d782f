#include "tools/vcs_host/change_line.h"

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/printable_text.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

std::string StatusWord(std::optional<std::uint32_t> status) {
  if (!status) return "-";
  const std::string text = StatusText(*status);
  return text.empty() ? std::to_string(*status) : text;
}

std::string ChangeLine(const StatusChange& change) {
  const std::string status =
      change.IsChange() ? StatusWord(change.from) + "\u2192" + StatusWord(change.to) : StatusWord(change.to);
  return LocalTimeText(change.time) + " " + PrintableText(change.name) + " " + status + " " + HexCode(change.code);
}

nlohmann::ordered_json ChangeJson(const StatusChange& change) {
  nlohmann::ordered_json event = {{"event", "change"}, {"time", IsoTimeText(change.time)}, {"name", change.name}};
  event["ref"] = change.ref.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(change.ref);
  event["from"] = change.from ? nlohmann::ordered_json(StatusWord(change.from)) : nlohmann::ordered_json(nullptr);
  event["to"] = change.to ? nlohmann::ordered_json(StatusWord(change.to)) : nlohmann::ordered_json(nullptr);
  event["code"] = HexCode(change.code);
  event["code_name"] = ResultName(change.code);
  return event;
}

}  // namespace vcs_host
