#include "tools/vcs_host/completion_json.h"

#include <algorithm>

#include "tools/vcs_host/clock_text.h"
#include "tools/vcs_host/property_labels.h"
#include "tools/vcs_host/result_names.h"

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;

void PutCode(Json& object, const std::string& key, std::uint32_t code) {
  object[key] = HexCode(code);
  object[key + "_name"] = ResultName(code);
}

// Adds, say, "status_text" beside "status" only if the number has a text; otherwise the plain
// value stands alone.
void PutStatusText(Json& object, const std::string& key, const FieldValue& value) {
  if (value.kind == FieldValue::Kind::kNumber && !StatusText(value.number).empty()) {
    object[key + "_text"] = StatusText(value.number);
  }
}

// "ip=10.0.0.5;rack=0" as {"ip": "10.0.0.5", "rack": "0"}; the first of a repeated key wins.
Json ParametersJson(const std::string& text) {
  Json parameters = Json::object();
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a further semicolon find returns npos, which min turns into the end of the text, so
    // the last pair needs no semicolon.
    const std::size_t end = std::min(text.find(';', start), text.size());
    const std::string pair = text.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    // Without "=" the whole pair becomes the key with an empty text: "rack" gives {"rack": ""}.
    // Pairs with an empty key, as in ";;" or "=5", are skipped. Only the first "=" splits, so
    // "a=b=c" gives "b=c" for a.
    const std::string key = pair.substr(0, equals);
    if (!key.empty() && !parameters.contains(key)) {
      parameters[key] = equals == std::string::npos ? "" : pair.substr(equals + 1);
    }
    start = end + 1;
  }
  return parameters;
}

// One JSON type per property: enabled as true/false, parameters as an object of texts.
Json PropertyJson(std::uint32_t key, const FieldValue& value) {
  // Only 0 and 1 become booleans; a 2 is passed on as a number, so that the odd value stays
  // visible.
  if (IsEnabledProperty(key) && value.kind == FieldValue::Kind::kNumber && value.number <= 1) {
    return value.number == 1;
  }
  if (IsParametersProperty(key) && value.kind == FieldValue::Kind::kText) return ParametersJson(value.text);
  return FieldJson(value);
}

Json RowJson(const CompletionRow& row) {
  Json json = Json::object();
  json["ref"] = row.ref ? Json(RefText(*row.ref)) : Json(nullptr);
  // An empty name element and none at all are one thing to a reader of the JSON: null.
  json["name"] = row.name && !row.name->empty() ? Json(*row.name) : Json(nullptr);
  if (row.code) {
    PutCode(json, "code", *row.code);
  } else {
    json["code"] = nullptr;
  }
  if (row.value) {
    json["status"] = FieldJson(*row.value);
    PutStatusText(json, "status", *row.value);
  }
  if (!row.properties.empty()) {
    Json properties = Json::object();
    for (const auto& [key, value] : row.properties) {
      properties[PropertyLabel(key)] = PropertyJson(key, value);
      if (IsStatusProperty(key)) PutStatusText(properties, "status", value);
    }
    json["properties"] = properties;
  }
  return json;
}

std::string KindName(CompletionKind kind) {
  return kind == CompletionKind::kNotification ? "notification" : "completion";
}

}  // namespace

Json FieldJson(const FieldValue& value) {
  switch (value.kind) {
    case FieldValue::Kind::kEmpty: return nullptr;
    case FieldValue::Kind::kNumber: return value.number;
    case FieldValue::Kind::kText:
    case FieldValue::Kind::kRef:
    case FieldValue::Kind::kOther: return value.text;
  }
  return nullptr;
}

Json CompletionJson(const Completion& completion) {
  Json json = Json::object();
  json["event"] = KindName(completion.kind);
  json["operation"] = completion.operation;
  json["callback"] = completion.callback;
  json["thread"] = completion.thread;
  PutCode(json, "result", completion.resultCode);
  json["result_type"] = completion.result.type;
  if (completion.arrived != std::chrono::system_clock::time_point{}) json["time"] = IsoTimeText(completion.arrived);
  if (completion.took) json["duration_ms"] = DurationMs(*completion.took);
  if (completion.request != 0) json["request"] = completion.request;
  if (completion.line != 0) json["line"] = completion.line;
  Json rows = Json::array();
  for (const CompletionRow& row : completion.rows) rows.push_back(RowJson(row));
  json["rows"] = rows;
  if (!completion.remarks.empty()) json["remarks"] = completion.remarks;
  return json;
}

}  // namespace vcs_host
