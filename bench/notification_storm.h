// A notification storm: a number of clients each subscribed to the same connections, of which
// some change status at once (a switch fails) and then change back. What is measured: the time
// from the first change until the last notification reaches each client, the process's CPU per
// notified row, the rows that did not arrive, and the heap that the subscriptions hold per item.
//
// Two kinds of clients share the measurement: the module's (a connection source of their own,
// subscribed through the plug-in, called back with framework values) and the floor's (a plain
// sink subscribed at the runtime itself, whose runtime thread calls a plain client callback with
// the same rows). Each kind gets its own connections of one plant, so both can stay subscribed
// side by side while the other's storm runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// What one client has received; written on the runtime's threads.
class StormTally {
 public:
  void Add(std::uint64_t rows);
  std::uint64_t Rows() const { return rows_.load(std::memory_order_acquire); }
  // Nanoseconds on the steady clock at the last Add.
  std::int64_t LastArrival() const { return last_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::uint64_t> rows_{0};
  std::atomic<std::int64_t> last_{0};
};

struct StormFigures {
  double changeSeconds = 0;        // how long the changes themselves took to make
  double firstClientSeconds = 0;   // until the last notification reached the earliest client
  double lastClientSeconds = 0;    // ... the latest client
  double cpuNsPerRow = 0;          // process CPU from the first change to the last row, per row
  std::uint64_t expectedRows = 0;  // changes x clients: one row per change and client
  std::uint64_t receivedRows = 0;
};

// One set of subscribed clients over a range of the plant's connections.
class StormClients {
 public:
  virtual ~StormClients() = default;
  // Makes 2 x changes status changes (the first `changes` connections of the range disturbed,
  // then back) and waits until every client has a row for each, or until timeout.
  StormFigures Run(std::uint32_t changes, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Heap bytes held per subscribed item (all clients' items), measured when subscribing.
  double BytesPerItem() const { return bytesPerItem_; }
  // False when some client did not get its items' current values after subscribing.
  bool Subscribed() const { return subscribed_; }

 protected:
  StormClients(std::uint32_t first, std::uint32_t items) : first_(first), items_(items) {}
  // Waits until every tally has `rows` rows; false on time-out.
  bool WaitForRows(std::uint64_t rows, std::chrono::milliseconds timeout) const;

  std::uint32_t first_;
  std::uint32_t items_;
  std::vector<std::unique_ptr<StormTally>> tallies_;
  double bytesPerItem_ = 0;
  bool subscribed_ = false;
};

// Installs a plant of `connections` connections (bench_plant.h) for the storms.
void InstallStormPlant(std::uint32_t connections);

// clients connection sources of the module, each subscribed to the connections
// [first, first + items) of the plant (in bench_plant.h's order).
std::unique_ptr<StormClients> ModuleStormClients(std::uint32_t clients, std::uint32_t first, std::uint32_t items);
// clients plain sinks subscribed at the runtime to the same kind of range.
std::unique_ptr<StormClients> FloorStormClients(std::uint32_t clients, std::uint32_t first, std::uint32_t items);

}  // namespace bench
