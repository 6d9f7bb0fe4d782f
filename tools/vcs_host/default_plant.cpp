/*
 * Keeps a plant definition as JSON text inside the program and parses it on demand with the loader
 * for plant text. DefaultPlantText hands out the text itself; DefaultPlant sends the same text
 * through ParsePlantText, so both describe the same plant.
 */
#include "tools/vcs_host/default_plant.h"

#include <cstdlib>
#include <iostream>

#include "tools/vcs_host/plant_loader.h"

namespace vcs_host {

// The text is built on the first call and lives until the program ends, so callers may keep the
// reference. Initialisation of a local static is thread-safe in C++.
const std::string& DefaultPlantText() {
  // Each connection's "system" repeats a name from "systems", so renaming a system means changing
  // its connections too. The guided tour also uses several of these connections by full name, such
  // as PLANT1::PRESS_PLC.
  static const std::string text = R"({
  "flap_period_ms": 1200,
  "systems": [
    {"id": 1, "name": "PLANT1"},
    {"id": 2, "name": "PLANT2"},
    {"id": 3, "name": "UTILITIES"}
  ],
  "connections": [
    {"system": "PLANT1", "name": "PRESS_PLC", "address": "192.168.10.21", "cycle_ms": 500,
     "parameters": {"ip": "192.168.10.21", "rack": "0", "slot": "1"}},
    {"system": "PLANT1", "name": "WELD_ROBOT", "address": "192.168.10.35", "cycle_ms": 250, "flapping": true,
     "parameters": {"ip": "192.168.10.35", "rack": "0", "slot": "2"}},
    {"system": "PLANT1", "name": "CONVEYOR_PLC", "address": "192.168.10.40", "driver": 1,
     "parameters": {"ip": "192.168.10.40", "rack": "0", "slot": "1"}},
    {"system": "PLANT1", "name": "QUALITY_CAMERA", "type": "OPC UA", "address": "opc.tcp://192.168.10.60:4840",
     "driver": 4, "enabled": false,
     "parameters": {"endpoint": "opc.tcp://192.168.10.60:4840", "security": "None"}},
    {"system": "PLANT2", "name": "OVEN_PLC", "address": "192.168.20.11",
     "parameters": {"ip": "192.168.20.11", "rack": "0", "slot": "1"}},
    {"system": "PLANT2", "name": "SPRAY_BOOTH", "address": "192.168.20.12", "status": "disturbed",
     "parameters": {"ip": "192.168.20.12", "rack": "0", "slot": "3"}},
    {"system": "PLANT2", "name": "MIXER_DRIVE", "type": "Modbus TCP", "address": "192.168.20.30:502", "driver": 2,
     "parameters": {"ip": "192.168.20.30", "port": "502", "unit": "1"}},
    {"system": "PLANT2", "name": "SPARE_PLC", "address": "192.168.20.99", "enabled": false,
     "parameters": {"ip": "192.168.20.99", "rack": "0", "slot": "1"}},
    {"system": "UTILITIES", "name": "CHILLER", "type": "Serial", "interface": "COM2", "address": "COM2:4",
     "cycle_ms": 2000, "driver": 3,
     "parameters": {"baud": "19200", "parity": "even", "unit": "4"}},
    {"system": "UTILITIES", "name": "POWER_METER", "type": "Modbus TCP", "address": "192.168.30.5:502", "driver": 2,
     "parameters": {"ip": "192.168.30.5", "port": "502", "unit": "1"}},
    {"system": "UTILITIES", "name": "AIR_COMPRESSOR", "address": "192.168.30.20", "status": "connecting",
     "parameters": {"ip": "192.168.30.20", "rack": "0", "slot": "2"}}
  ]
}
)";
  return text;
}

PlantDefinition DefaultPlant() {
  // Each call parses the text anew and returns a plant of its own.
  PlantLoadResult result = ParsePlantText(DefaultPlantText(), "built-in plant");
  if (!result.plant) {
    // The text above is part of the program; a mistake in it is a programming error.
    std::cerr << result.error << "\n";
    // Ending here keeps the dereference below from reading an empty optional.
    std::abort();
  }
  return *result.plant;
}

}  // namespace vcs_host
