/*
 * Turns plant-file text into a PlantDefinition, or into one error that names the source and the
 * place. LoadPlantFile reads the file up to a size bound and hands the text to ParsePlantText,
 * which checks its shape, parses it and lets a PlantReader walk the JSON tree. The reader takes
 * the systems first and the connections after them, because a connection is placed by looking up
 * its system's name. The checking and reading helpers return an empty string for success and an
 * error text otherwise, and the first error ends the load, so no partly filled plant gets out.
 */
#include "tools/vcs_host/plant_loader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "tools/vcs_host/json_shape_check.h"
#include "tools/vcs_host/printable_text.h"

namespace vcs_host {

namespace {

using Json = nlohmann::ordered_json;

// Bounds of what a plant file may ask for: far above any real plant, low enough that a
// broken or hostile file cannot exhaust the machine.
constexpr std::size_t kMaxPlantBytes = 64u << 20;
constexpr std::size_t kMaxSystems = 10000;
constexpr std::size_t kMaxConnections = 200000;
// Counted per connection, while the two bounds above hold for the whole plant.
constexpr std::size_t kMaxParameters = 256;
// Measured in bytes, not characters, and applied by CheckText to one text at a time.
constexpr std::size_t kMaxTextBytes = 4096;

// Where a value sits in the file, as a JSON pointer ("/connections/2/name").
std::string At(const std::string& parent, const std::string& key) { return parent + "/" + key; }

// All kinds of number give the same words, so -1 or 1.5 in a number field reads "expected an
// unsigned 32-bit number, found a number".
std::string TypeName(const Json& value) {
  if (value.is_string()) return "a string";
  if (value.is_boolean()) return "true or false";
  if (value.is_number()) return "a number";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return "null";
}

std::string Wrong(const std::string& where, const std::string& wanted, const Json& value) {
  return where + ": expected " + wanted + ", found " + TypeName(value);
}

// Refuses a field outside known, so a misspelt optional field is an error rather than a silently
// kept default. Callers run it before reading fields, because the Read helpers take the value to
// be an object. The root has an empty where: it is shown as "/", and its field x as "/x".
std::string CheckFields(const Json& object, const std::string& where, const std::set<std::string>& known) {
  if (!object.is_object()) return Wrong(where.empty() ? "/" : where, "an object", object);
  for (const auto& [key, value] : object.items()) {
    if (known.count(key) == 0) return At(where, key) + ": unknown field \"" + key + "\"";
  }
  return "";
}

// Texts end up in the runtime's wide strings (which end at a NUL) and on terminals.
std::string CheckText(const std::string& text, const std::string& where) {
  if (text.size() > kMaxTextBytes) return where + ": longer than " + std::to_string(kMaxTextBytes) + " bytes";
  if (text.find('\0') != std::string::npos) return where + ": holds a NUL character";
  return "";
}

// A missing optional field leaves out untouched, so the caller's default stands. out is set before
// CheckText judges it, so its content counts only when the returned text is empty.
std::string ReadText(const Json& object, const std::string& where, const std::string& key, std::string& out,
                     bool required) {
  if (!object.contains(key)) return required ? At(where, key) + ": missing (a text is needed)" : "";
  const Json& value = object.at(key);
  if (!value.is_string()) return Wrong(At(where, key), "a string", value);
  out = value.get<std::string>();
  return CheckText(out, At(where, key));
}

std::string ReadNumber(const Json& object, const std::string& where, const std::string& key, std::uint32_t& out,
                       bool required) {
  if (!object.contains(key)) return required ? At(where, key) + ": missing (a number is needed)" : "";
  const Json& value = object.at(key);
  // The parser stores a non-negative integer as unsigned, so -1 and 1.0 fail the first test. The
  // value is compared in 64 bits before it is narrowed: 4294967295 passes, while 4294967296 is
  // refused instead of wrapping to 0.
  if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 0xFFFFFFFFull) {
    return Wrong(At(where, key), "an unsigned 32-bit number", value);
  }
  out = value.get<std::uint32_t>();
  return "";
}

std::string ReadFlag(const Json& object, const std::string& where, const std::string& key, bool& out) {
  if (!object.contains(key)) return "";
  const Json& value = object.at(key);
  if (!value.is_boolean()) return Wrong(At(where, key), "true or false", value);
  out = value.get<bool>();
  return "";
}

// Names are typed in verbs and shown in tables: no control characters.
std::string CheckNoControls(const std::string& name, const std::string& where) {
  if (FindControlCharacter(name) == std::string::npos) return "";
  // The name is quoted through PrintableText, so a tab in it shows as \t in the message instead of
  // acting on the terminal.
  return where + ": \"" + PrintableText(name) + "\" holds a control character";
}

std::string CheckShortName(const std::string& name, const std::string& where) {
  if (name.empty()) return where + ": the name is empty";
  // Comes before the "::" test, so the name that message quotes is already known to hold no
  // control characters.
  if (std::string error = CheckNoControls(name, where); !error.empty()) return error;
  // "::" joins system and connection in a full name such as PLANT1::PRESS_PLC, so neither part may
  // contain it. A single colon is accepted.
  if (name.find("::") != std::string::npos) return where + ": \"" + name + "\" must not contain \"::\"";
  return "";
}

// An absent or empty status leaves the caller's value alone. Disabled is not among the accepted
// words, because PlaceConnection derives that status from the enabled flag.
std::string ReadStatus(const Json& object, const std::string& where, std::uint32_t& status) {
  std::string text;
  if (std::string error = ReadText(object, where, "status", text, false); !error.empty() || text.empty()) {
    return error;
  }
  static const std::vector<std::pair<std::string, std::uint32_t>> names = {
      {"connecting", sim::kStatusConnecting}, {"connected", sim::kStatusConnected},
      {"disturbed", sim::kStatusDisturbed}};
  for (const auto& [name, value] : names) {
    if (name == text) {
      status = value;
      return "";
    }
  }
  return At(where, "status") + ": \"" + text + "\" is not connecting, connected or disturbed";
}

// Appends the pairs in file order, which ordered_json keeps. A failure midway leaves the earlier
// pairs in out; the caller then drops the whole connection.
std::string ReadParameters(const Json& object, const std::string& where,
                           std::vector<std::pair<std::string, std::string>>& out) {
  if (!object.contains("parameters")) return "";
  const std::string place = At(where, "parameters");
  const Json& parameters = object.at("parameters");
  if (!parameters.is_object()) return Wrong(place, "an object of texts", parameters);
  if (parameters.size() > kMaxParameters) return place + ": more than " + std::to_string(kMaxParameters) + " parameters";
  for (const auto& [key, value] : parameters.items()) {
    if (key.empty()) return place + ": a parameter has an empty key";
    if (std::string error = CheckNoControls(key, At(place, key)); !error.empty()) return error;
    if (!value.is_string()) return Wrong(At(place, key), "a string", value);
    if (std::string error = CheckText(value.get<std::string>(), At(place, key)); !error.empty()) return error;
    out.emplace_back(key, value.get<std::string>());
  }
  return "";
}

// Builds a single plant: call Read once, and Take once after Read returned an empty string. The
// maps describe what plant_ holds so far, so one reader must not be used for a second plant.
class PlantReader {
 public:
  std::string Read(const Json& root) {
    if (std::string error = CheckFields(root, "", {"systems", "connections", "flap_period_ms"}); !error.empty()) {
      return error;
    }
    if (std::string error = ReadNumber(root, "", "flap_period_ms", plant_.flapPeriodMs, false); !error.empty()) {
      return error;
    }
    if (std::string error = ReadList(root, "systems", &PlantReader::ReadSystem, kMaxSystems); !error.empty()) return error;
    // An empty systems array passes ReadList and is caught here. An empty connections array is
    // accepted.
    if (plant_.systems.empty()) return "/systems: the plant needs at least one system";
    return ReadList(root, "connections", &PlantReader::ReadConnection, kMaxConnections);
  }

  PlantDefinition Take() { return std::move(plant_); }

 private:
  using ItemReader = std::string (PlantReader::*)(const Json& item, const std::string& where);

  // The array must be present even if it is empty, and its size is checked before the first item
  // is read. Items are named by their index from 0, so a fault in the third connection is reported
  // under "/connections/2".
  std::string ReadList(const Json& root, const std::string& key, ItemReader reader, std::size_t most) {
    if (!root.contains(key)) return At("", key) + ": missing (an array is needed)";
    const Json& list = root.at(key);
    if (!list.is_array()) return Wrong(At("", key), "an array", list);
    if (list.size() > most) return At("", key) + ": more than " + std::to_string(most) + " entries";
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (std::string error = (this->*reader)(list[i], At(At("", key), std::to_string(i))); !error.empty()) {
        return error;
      }
    }
    return "";
  }

  std::string ReadSystem(const Json& item, const std::string& where) {
    sim::SystemModel system;
    std::string error = CheckFields(item, where, {"id", "name"});
    if (error.empty()) error = ReadNumber(item, where, "id", system.id, true);
    if (error.empty()) error = ReadText(item, where, "name", system.name, true);
    if (error.empty()) error = CheckShortName(system.name, At(where, "name"));
    if (!error.empty()) return error;
    if (system.id == 0) return At(where, "id") + ": a system id must not be 0";
    if (placed_.count(system.id) != 0) return At(where, "id") + ": duplicate system id " + std::to_string(system.id);
    // emplace tests and records the name in one step. Names must be unique across the plant
    // because a connection gives its system by name, not by id.
    if (!systemIds_.emplace(system.name, system.id).second) {
      return At(where, "name") + ": duplicate system name \"" + system.name + "\"";
    }
    // Creates the system's empty entry: the duplicate id test above looks for it, even when the
    // system never gets a connection.
    placed_[system.id];
    plant_.systems.push_back(system);
    return "";
  }

  // Each step runs only while error is empty, so the first failing field in this order is the one
  // reported. Absent optional fields keep the defaults of sim::ConnectionModel. Placing comes last
  // because it needs the name, the number and the enabled flag already read.
  std::string ReadConnection(const Json& item, const std::string& where) {
    PlantConnection connection;
    sim::ConnectionModel& model = connection.model;
    std::string systemName;
    std::string error = CheckFields(item, where,
                                    {"system", "name", "number", "address", "type", "interface", "cycle_ms", "driver",
                                     "enabled", "status", "parameters", "flapping"});
    if (error.empty()) error = ReadText(item, where, "system", systemName, true);
    if (error.empty()) error = ReadText(item, where, "name", model.name, true);
    if (error.empty()) error = CheckShortName(model.name, At(where, "name"));
    if (error.empty()) error = ReadNumber(item, where, "number", model.number, false);
    if (error.empty()) error = ReadText(item, where, "address", model.address, false);
    if (error.empty()) error = ReadText(item, where, "type", model.type, false);
    if (error.empty()) error = ReadText(item, where, "interface", model.interfaceName, false);
    if (error.empty()) error = ReadNumber(item, where, "cycle_ms", model.cycleMs, false);
    if (error.empty()) error = ReadNumber(item, where, "driver", model.driver, false);
    if (error.empty()) error = ReadFlag(item, where, "enabled", model.enabled);
    if (error.empty()) error = ReadStatus(item, where, model.status);
    if (error.empty()) error = ReadParameters(item, where, model.parameters);
    if (error.empty()) error = ReadFlag(item, where, "flapping", connection.flapping);
    if (error.empty()) error = PlaceConnection(systemName, where, connection);
    return error;
  }

  // Resolves the system's name to its id, checks name and number against what that system already
  // holds, and appends the connection. On success connection has been moved from; on an error
  // plant_ is unchanged.
  std::string PlaceConnection(const std::string& systemName, const std::string& where, PlantConnection& connection) {
    sim::ConnectionModel& model = connection.model;
    const auto system = systemIds_.find(systemName);
    if (system == systemIds_.end()) return At(where, "system") + ": no system is called \"" + systemName + "\"";
    model.system = system->second;
    // The enabled flag wins over the status: a connection with enabled false and status
    // "connected" is stored as disabled.
    if (!model.enabled) model.status = sim::kStatusDisabled;
    SystemContents& contents = placed_[model.system];
    // Names need to be unique only within one system, so two systems may each have a connection of
    // the same name.
    if (contents.names.count(model.name) != 0) {
      return At(where, "name") + ": duplicate connection name \"" + systemName + "::" + model.name + "\"";
    }
    // A connection without a number keeps 0 (the runtime picks it), but counts here with the
    // number the runtime will give it, so that a later connection naming the same number is
    // refused at its place in the file rather than by the runtime.
    std::uint32_t number = model.number;
    if (number == 0) {
      // Adding 1 to the largest value would wrap to 0, which stands for a connection without a
      // number.
      if (contents.highest == std::numeric_limits<std::uint32_t>::max()) {
        return At(where, "number") + ": no connection number is left in " + systemName;
      }
      // After connections numbered 5 and 3, highest is 5, so one without a number counts as 6. A
      // later explicit 6 is then refused, while a later 4 is accepted.
      number = contents.highest + 1;
    }
    if (!contents.numbers.insert(number).second) {
      return At(where, "number") + ": number " + std::to_string(number) + " is already used in " + systemName;
    }
    // Copies the name before the move below, because model refers into connection.
    contents.names.insert(model.name);
    contents.highest = std::max(contents.highest, number);
    plant_.connections.push_back(std::move(connection));
    return "";
  }

  // What each system holds so far, so that every entry is placed without a walk over the
  // ones before it (a plant may have hundreds of thousands of connections).
  struct SystemContents {
    std::set<std::string> names;
    std::set<std::uint32_t> numbers;
    // Highest number counted so far, including those worked out for connections without one. It
    // never goes down, so gaps below it are not filled.
    std::uint32_t highest = 0;
  };
  std::map<std::string, std::uint32_t> systemIds_;  // system name -> id
  std::map<std::uint32_t, SystemContents> placed_;  // system id -> its connections so far
  PlantDefinition plant_;
};

// "line 3, column 14: syntax error ..." from the parser's message, as "3:14: syntax error ...".
std::string ParseErrorText(const nlohmann::json::parse_error& error) {
  std::string message = error.what();
  const std::string marker = "parse error at line ";
  const std::size_t at = message.find(marker);
  // When the marker or the separators are not found, the library's message is passed on as text,
  // so different wording costs only the line and column prefix.
  if (at == std::string::npos) return ": malformed JSON: " + message;
  std::string rest = message.substr(at + marker.size());
  const std::size_t comma = rest.find(", column ");
  const std::size_t colon = rest.find(": ");
  if (comma == std::string::npos || colon == std::string::npos || colon < comma) {
    return ": malformed JSON: " + rest;
  }
  const std::string line = rest.substr(0, comma);
  // The 9 is the length of ", column ". In "3, column 14: syntax error" the comma is at 1 and the
  // colon at 12, so the column is the 2 characters from position 10: "14".
  const std::string column = rest.substr(comma + 9, colon - comma - 9);
  return ":" + line + ":" + column + ": malformed JSON: " + rest.substr(colon + 2);
}

}  // namespace

PlantLoadResult ParsePlantText(const std::string& text, const std::string& sourceName) {
  PlantLoadResult result;
  // Looks at the raw text before the parser builds a tree from it; its message then stands in
  // place of the parser's.
  if (std::string problem = CheckJsonShape(text); !problem.empty()) {
    result.error = sourceName + ": " + problem;
    return result;
  }
  Json root;
  try {
    root = Json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    // parse_error derives from json::exception, so its handler has to stand before the general
    // one. It is the one whose message gives a line and column.
    result.error = sourceName + ParseErrorText(error);
    return result;
  } catch (const nlohmann::json::exception& error) {
    // Takes the library's other errors, such as a number too large to represent.
    result.error = sourceName + ": malformed JSON: " + error.what();
    return result;
  }
  PlantReader reader;
  if (std::string error = reader.Read(root); !error.empty()) {
    result.error = sourceName + ": " + error;
    return result;
  }
  result.plant = reader.Take();
  return result;
}

PlantLoadResult LoadPlantFile(const std::string& path) {
  std::error_code ignored;
  // This overload reports through the error code instead of throwing. A path that does not exist
  // counts as no folder here and fails at the open below.
  if (std::filesystem::is_directory(path, ignored)) return PlantLoadResult{std::nullopt, path + ": is a folder"};
  std::ifstream file(path, std::ios::binary);
  if (!file) return PlantLoadResult{std::nullopt, path + ": cannot be opened"};
  // Read in blocks up to the bound: the file may be endless (a device, a pipe).
  std::string text;
  char block[65536];
  // A short last read puts the stream in its fail state, but gcount still tells what arrived. A
  // file of 70000 bytes gives 65536 and then 4464; the next read delivers nothing and ends the
  // loop.
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    text.append(block, static_cast<std::size_t>(file.gcount()));
    // Tested after each block, so the text never grows more than one block past the bound.
    if (text.size() > kMaxPlantBytes) {
      return PlantLoadResult{std::nullopt, path + ": larger than " + std::to_string(kMaxPlantBytes >> 20) + " MiB"};
    }
  }
  return ParsePlantText(text, path);
}

}  // namespace vcs_host
