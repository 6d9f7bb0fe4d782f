// The plant loader: a valid file becomes the model the runtime is given; every kind of
// broken file is refused with its place and problem.
#include <gtest/gtest.h>

#include "tools/vcs_host/default_plant.h"
#include "tools/vcs_host/plant_loader.h"

namespace vcs_host {
namespace {

// The first connection sets every field to something other than its default, and the second sets
// almost none, so one file covers both reading and filling in.
TEST(PlantLoader, ReadsEveryFieldAndFillsDefaults) {
  const std::string text = R"({
    "flap_period_ms": 300,
    "systems": [{"id": 7, "name": "LINE"}],
    "connections": [
      {"system": "LINE", "name": "PLC", "number": 12, "address": "10.0.0.5", "type": "Modbus TCP",
       "interface": "eth1", "cycle_ms": 250, "driver": 2, "status": "disturbed", "flapping": true,
       "parameters": {"ip": "10.0.0.5", "rack": "0", "slot": "1"}},
      {"system": "LINE", "name": "OFF", "enabled": false, "status": "connected"}
    ]})";
  // The second argument is only the name put in front of error messages; the text itself is parsed
  // from memory and no line.json has to exist.
  const PlantLoadResult result = ParsePlantText(text, "line.json");
  // This must be an ASSERT: the next line dereferences the optional, so the test has to stop here
  // when loading failed, and it prints the loader's message then.
  ASSERT_TRUE(result.plant.has_value()) << result.error;
  const PlantDefinition& plant = *result.plant;
  EXPECT_EQ(plant.flapPeriodMs, 300u);
  ASSERT_EQ(plant.systems.size(), 1u);
  EXPECT_EQ(plant.systems[0].id, 7u);
  ASSERT_EQ(plant.connections.size(), 2u);

  const PlantConnection& plc = plant.connections[0];
  EXPECT_TRUE(plc.flapping);
  // The file refers to its system by the name LINE, and the loader replaces that by the id 7 from
  // the systems list.
  EXPECT_EQ(plc.model.system, 7u);
  EXPECT_EQ(plc.model.number, 12u);
  EXPECT_EQ(plc.model.address, "10.0.0.5");
  EXPECT_EQ(plc.model.type, "Modbus TCP");
  EXPECT_EQ(plc.model.interfaceName, "eth1");
  EXPECT_EQ(plc.model.cycleMs, 250u);
  EXPECT_EQ(plc.model.driver, 2u);
  // The word "disturbed" in the file becomes the simulation's status constant. The same field is
  // overridden below for a connection that is switched off.
  EXPECT_EQ(plc.model.status, sim::kStatusDisturbed);
  // Parameters keep the file's order, not an alphabetical one.
  EXPECT_EQ(plc.model.parameters, (std::vector<std::pair<std::string, std::string>>{
                                      {"ip", "10.0.0.5"}, {"rack", "0"}, {"slot", "1"}}));

  const PlantConnection& off = plant.connections[1];
  EXPECT_FALSE(off.flapping);
  EXPECT_FALSE(off.model.enabled);
  EXPECT_EQ(off.model.status, sim::kStatusDisabled);  // a switched-off connection is never connected
  // With no number in the file the loader leaves 0 in the model and does not put in the number the
  // runtime will assign.
  EXPECT_EQ(off.model.number, 0u);
  // Compared with a freshly built model instead of a literal, so the test follows the model's own
  // default if that changes.
  EXPECT_EQ(off.model.type, sim::ConnectionModel{}.type);
}

// Builds the long JSON paths of the nesting case. A count of 0 or less gives an empty text.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// "k0": "v", "k1": "v", ... for an object of n keys.
std::string Keys(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i == 0 ? "\"k" : ", \"k") + std::to_string(i) + "\": \"v\"";
  return out;
}

TEST(PlantLoader, RefusesBrokenFilesNamingPlaceAndProblem) {
  const std::string system = R"("systems": [{"id": 1, "name": "S"}])";
  auto withConnections = [&](const std::string& connections) {
    return "{" + system + ", \"connections\": [" + connections + "]}";
  };
  struct Row {
    std::string text;
    std::string error;  // the whole message
  };
  const std::vector<Row> rows = {
      {"", "p.json:1:1: malformed JSON: syntax error while parsing value - unexpected end of input; expected '[', "
           "'{', or a literal"},
      {"{\n  \"systems\": [\n    {\"id\": 1,, }\n", "p.json:3:14: malformed JSON:"},
      {"[]", "p.json: /: expected an object, found an array"},
      // What the JSON reader would let through silently, or end the program on.
      {R"({"systems": [{"id": 1e9999, "name": "S"}], "connections": []})",
       "p.json: /systems/0/id: the number 1e9999 is out of range"},
      {"6E665", "p.json: /: the number 6E665 is out of range"},
      {R"({"systems": [{"id": 1, "name": "A"}], "systems": [], "connections": []})",
       "p.json: /systems: duplicate key \"systems\""},
      {withConnections(R"({"system": "S", "name": "P", "name": "Q"})"),
       "p.json: /connections/0/name: duplicate key \"name\""},
      {std::string(40, '[') + std::string(40, ']'), "p.json: " + Repeated("/0", 32) + ": nested deeper than 32 levels"},
      // An object is refused at its 257th key, before the rest of the file is read: the
      // unfinished file after it shows the reading stopped there.
      {"{" + system + R"(, "connections": [{"system": "S", "name": "P", "parameters": {)" + Keys(257) + ", \"cut",
       "p.json: /connections/0/parameters/k256: more than 256 keys in one object"},
      {withConnections(R"({"system": "S", "name": "P", "parameters": {)" + Keys(100000) + "}}"),
       "p.json: /connections/0/parameters/k256: more than 256 keys in one object"},
      {"{" + Keys(100000) + "}", "p.json: /k256: more than 256 keys in one object"},
      {R"({"systems": [{"id": 1, "name": "S\u0000X"}], "connections": []})",
       "p.json: /systems/0/name: holds a NUL character"},
      {R"({"systems": [{"id": 1, "name": "S\n\u001b[31mRED"}], "connections": []})",
       "p.json: /systems/0/name: \"S\\n\\e[31mRED\" holds a control character"},
      {withConnections(R"({"system": "S", "name": "P\u0085"})"),
       "p.json: /connections/0/name: \"P\\u0085\" holds a control character"},
      {withConnections(R"({"system": "S", "name": "P", "address": ")" + std::string(5000, 'a') + "\"}"),
       "p.json: /connections/0/address: longer than 4096 bytes"},
      {"{\"connections\": []}", "p.json: /systems: missing (an array is needed)"},
      {"{\"systems\": [], \"connections\": []}", "p.json: /systems: the plant needs at least one system"},
      {"{\"systems\": {}, \"connections\": []}", "p.json: /systems: expected an array, found an object"},
      {"{" + system + "}", "p.json: /connections: missing (an array is needed)"},
      {"{" + system + ", \"connections\": [], \"colour\": 1}", "p.json: /colour: unknown field \"colour\""},
      {"{" + system + ", \"connections\": [], \"flap_period_ms\": -5}",
       "p.json: /flap_period_ms: expected an unsigned 32-bit number, found a number"},
      {R"({"systems": [{"id": 0, "name": "S"}], "connections": []})", "p.json: /systems/0/id: a system id must not be 0"},
      {R"({"systems": [{"id": 1, "name": "S"}, {"id": 1, "name": "T"}], "connections": []})",
       "p.json: /systems/1/id: duplicate system id 1"},
      {R"({"systems": [{"id": 1, "name": "S"}, {"id": 2, "name": "S"}], "connections": []})",
       "p.json: /systems/1/name: duplicate system name \"S\""},
      {R"({"systems": [{"id": 1, "name": "A::B"}], "connections": []})",
       "p.json: /systems/0/name: \"A::B\" must not contain \"::\""},
      {R"({"systems": [{"id": 1}], "connections": []})", "p.json: /systems/0/name: missing (a text is needed)"},
      {withConnections(R"({"system": "S", "name": "P", "adress": "x"})"),
       "p.json: /connections/0/adress: unknown field \"adress\""},
      {withConnections(R"({"system": "S", "name": "P"}, {"system": "S", "name": "P"})"),
       "p.json: /connections/1/name: duplicate connection name \"S::P\""},
      {withConnections(R"({"system": "S", "name": "P", "number": 4}, {"system": "S", "name": "Q", "number": 4})"),
       "p.json: /connections/1/number: number 4 is already used in S"},
      // The runtime numbers a connection without a number after the highest so far.
      {withConnections(R"({"system": "S", "name": "P"}, {"system": "S", "name": "Q", "number": 1})"),
       "p.json: /connections/1/number: number 1 is already used in S"},
      {withConnections(R"({"system": "S", "name": "P", "number": 4294967295}, {"system": "S", "name": "Q"})"),
       "p.json: /connections/1/number: no connection number is left in S"},
      {withConnections(R"({"system": "X", "name": "P"})"), "p.json: /connections/0/system: no system is called \"X\""},
      {withConnections(R"({"system": "S", "name": ""})"), "p.json: /connections/0/name: the name is empty"},
      {withConnections(R"({"system": "S", "name": "P", "enabled": "yes"})"),
       "p.json: /connections/0/enabled: expected true or false, found a string"},
      {withConnections(R"({"system": "S", "name": "P", "cycle_ms": "fast"})"),
       "p.json: /connections/0/cycle_ms: expected an unsigned 32-bit number, found a string"},
      {withConnections(R"({"system": "S", "name": "P", "driver": 4294967296})"),
       "p.json: /connections/0/driver: expected an unsigned 32-bit number, found a number"},
      {withConnections(R"({"system": "S", "name": "P", "address": 5})"),
       "p.json: /connections/0/address: expected a string, found a number"},
      {withConnections(R"({"system": "S", "name": "P", "status": "broken"})"),
       "p.json: /connections/0/status: \"broken\" is not connecting, connected or disturbed"},
      {withConnections(R"({"system": "S", "name": "P", "parameters": {"rack": 0}})"),
       "p.json: /connections/0/parameters/rack: expected a string, found a number"},
      {withConnections(R"({"system": "S", "name": "P", "parameters": ["rack"]})"),
       "p.json: /connections/0/parameters: expected an object of texts, found an array"},
      {withConnections(R"("PLC")"), "p.json: /connections/0: expected an object, found a string"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const PlantLoadResult result = ParsePlantText(row.text, "p.json");
    EXPECT_FALSE(result.plant.has_value());
    EXPECT_EQ(result.error.substr(0, row.error.size()), row.error);
  }
}

TEST(PlantLoader, MissingFileIsNamed) {
  const PlantLoadResult result = LoadPlantFile("/nonexistent/plant.json");
  EXPECT_FALSE(result.plant.has_value());
  // Full equality here: the path appears exactly as passed in, with no line, column or JSON path
  // after it.
  EXPECT_EQ(result.error, "/nonexistent/plant.json: cannot be opened");
}

TEST(DefaultPlant, HasSwitchedOffConnectionsAndOneThatFlaps) {
  // The counts of connections and of disabled ones are lower bounds, so the plant can grow without
  // touching this test. The shell test in program_test.cpp is stricter and expects exactly 11
  // connections in 3 systems.
  const PlantDefinition plant = DefaultPlant();
  EXPECT_EQ(plant.systems.size(), 3u);
  EXPECT_GE(plant.connections.size(), 10u);
  int flapping = 0;
  int disabled = 0;
  for (const PlantConnection& connection : plant.connections) {
    flapping += connection.flapping ? 1 : 0;
    disabled += connection.model.enabled ? 0 : 1;
  }
  // Exactly one, unlike the bounds around it: a second flapping connection in the default plant
  // fails here.
  EXPECT_EQ(flapping, 1);
  EXPECT_GE(disabled, 1);
}

}  // namespace
}  // namespace vcs_host
