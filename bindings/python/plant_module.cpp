// The plant fixture for Python (the module vcs_plant._native; vcs_plant wraps it).
//
// The module's threads never call Python: the fixture queues what they deliver in C++, and
// Python takes it from there. Every call that may wait (for the module, the runtime or a
// queue) lets the GIL go while it waits, and turns the C++ result into Python values only
// after it has the GIL back.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <memory>
#include <string>

#include "fixture/plant_fixture.h"

namespace py = pybind11;
using namespace vcs_fixture;

namespace {

// Converts a Python timeout in seconds to whole milliseconds. Adding 0.5 before the truncating
// cast rounds to the nearest one: 0.05 becomes 50.5 and then 50, while 0.0004 becomes 0.9 and then
// 0, so a very short timeout can end up as no wait.
Milliseconds Limit(double seconds) {
  // The clamp comes first because adding 0.5 and truncating rounds correctly only from zero
  // upwards; a negative timeout counts as 0.
  if (seconds < 0) seconds = 0;
  return Milliseconds(static_cast<std::int64_t>(seconds * 1000.0 + 0.5));
}

// Runs work without the GIL and gives back its result.
template <class Work>
auto Released(Work work) {
  // The guard takes the GIL back in its destructor, after the result has been built, and also when
  // work throws, so the exception is translated with the GIL held. Work must therefore touch no
  // Python object. The plain auto return type yields a value, not a reference into the fixture.
  py::gil_scoped_release release;
  return work();
}

// A value that holds neither a number nor a text becomes None. Like the other overloads it creates
// Python objects, so the caller must hold the GIL.
py::object ToPython(const Value& value) {
  if (const auto* number = std::get_if<std::uint32_t>(&value)) return py::int_(*number);
  if (const auto* text = std::get_if<std::string>(&value)) return py::str(*text);
  return py::none();
}

py::dict ToPython(const Row& row) {
  py::dict result;
  result["name"] = row.name;
  result["ref"] = row.ref;
  result["code"] = row.code;
  result["code_name"] = CodeName(row.code);
  // Both status keys are present in either case, so Python code can index them without a check;
  // None tells a row without a status from one whose status is 0.
  if (row.status) {
    result["status"] = *row.status;
    result["status_name"] = StatusName(*row.status);
  } else {
    result["status"] = py::none();
    result["status_name"] = py::none();
  }
  py::dict properties;
  // Should a label occur twice, the later value replaces the earlier one, as in any Python dict.
  for (const auto& [label, value] : row.properties) properties[py::str(label)] = ToPython(value);
  result["properties"] = properties;
  return result;
}

// The codes in returned and result are kept apart, each beside its name, so a test can check
// either one. The rows keep the order of the reply.
py::dict ToPython(const Reply& reply) {
  py::dict result;
  result["callback"] = reply.callback;
  result["returned"] = reply.returned;
  result["returned_name"] = CodeName(reply.returned);
  result["result"] = reply.result;
  result["result_name"] = CodeName(reply.result);
  py::list rows;
  for (const Row& row : reply.rows) rows.append(ToPython(row));
  result["rows"] = rows;
  result["remarks"] = reply.remarks;
  result["text"] = Describe(reply);
  return result;
}

py::dict ToPython(const RuntimeCall& call) {
  py::dict result;
  result["operation"] = OperationName(call.operation);
  result["connections"] = call.connections;
  result["names"] = call.names;
  result["systems"] = call.systems;
  result["address"] = call.address;
  py::dict parameters;
  for (const auto& [key, value] : call.parameters) parameters[py::str(key)] = value;
  result["parameters"] = parameters;
  result["result"] = call.result;
  result["result_name"] = CodeName(call.result);
  // Dividing by a double keeps the fraction: a count of 1500 gives 1.5, where integer division
  // would give 1. A call without an answer time gets None rather than 0, which would read as an
  // immediate answer.
  if (call.answeredAfter) {
    result["answered_after_ms"] = static_cast<double>(call.answeredAfter->count()) / 1000.0;
  } else {
    result["answered_after_ms"] = py::none();
  }
  return result;
}

// An unknown name throws instead of falling back to some operation, so a misspelt name in a test
// shows up at once.
Operation OperationNamed(const std::string& name) {
  const std::optional<Operation> operation = OperationFromName(name);
  if (!operation) throw FixtureError("no runtime operation \"" + name + "\"");
  return *operation;
}

// Builds a fault from the flat argument list that Python passes. Only the late kind reads delay,
// and only the two kinds that answer in parts read parts; the other kinds ignore both without an
// error.
Fault FaultNamed(const std::string& kind, std::optional<std::uint32_t> code, std::uint32_t parts, double delay,
                 bool always) {
  const std::optional<Fault::Kind> named = FaultKindFromName(kind);
  if (!named) throw FixtureError("no fault \"" + kind + "\"");
  Fault fault;
  switch (*named) {
    case Fault::Kind::kServiceMissing: fault = Fault::ServiceMissing(); break;
    case Fault::Kind::kServiceNull: fault = Fault::ServiceNull(); break;
    case Fault::Kind::kRefused: fault = Fault::Refused(); break;
    case Fault::Kind::kFailed: fault = Fault::Failed(); break;
    case Fault::Kind::kNullList: fault = Fault::NullList(); break;
    case Fault::Kind::kUnanswered: fault = Fault::Unanswered(); break;
    case Fault::Kind::kLate: fault = Fault::Late(Limit(delay)); break;
    case Fault::Kind::kInParts: fault = Fault::InParts(parts); break;
    case Fault::Kind::kInPartsFromThreads: fault = Fault::InParts(parts, true); break;
  }
  // This has to follow the switch, since each case assigns a whole new fault and would overwrite
  // the code. The test is for presence, not value, so an explicit code of 0 is applied too.
  if (code) fault.code = *code;
  return always ? fault.Always() : fault;
}

std::unique_ptr<PlantFixture> StartFixture(const std::optional<std::string>& plantFile,
                                           const std::optional<std::string>& plantText, const std::string& plugin,
                                           double waitLimit) {
  // A file takes precedence when both a file and a text are given; with neither, the built-in
  // plant is used. The plant is loaded with the GIL held, and only the fixture's construction
  // below runs without it.
  const Plant plant = plantFile   ? Plant::FromFile(*plantFile)
                      : plantText ? Plant::FromText(*plantText, "plant")
                                  : Plant::Builtin();
  FixtureOptions options;
  options.plugin = plugin;
  options.moduleWaitLimit = Limit(waitLimit);
  // The lambda may capture locals by reference because Released runs it to its end before
  // returning.
  return Released([&] { return std::make_unique<PlantFixture>(plant, options); });
}

}  // namespace

PYBIND11_MODULE(_native, m) {
  m.doc() = "The simulated plant and the connection source, for tests (use the vcs_plant package).";
  py::register_exception<FixtureError>(m, "FixtureError", PyExc_RuntimeError);
  // Registered after FixtureError, so that it is tried first.
  py::register_exception<WaitFailed>(m, "WaitFailed", PyExc_TimeoutError);

  m.def("status_name", &StatusName);
  // An unknown name gives None here, not an exception, unlike the names passed to inject_fault.
  m.def("status_value", [](const std::string& name) -> std::optional<std::uint32_t> {
    const std::optional<Status> status = StatusFromName(name);
    if (!status) return std::nullopt;
    return static_cast<std::uint32_t>(*status);
  });
  m.def("code_name", &CodeName);
  m.def("code_value", &CodeFromName);

  // No constructor is bound for this class, nor for Subscription and Client, so Python can only
  // receive such objects from other calls.
  py::class_<PendingReply>(m, "Request")
      .def("wait", [](PendingReply& pending, double timeout) {
        // The reply is complete as a C++ value before the GIL returns; only then is it turned into
        // a dict.
        const Reply reply = Released([&] { return pending.Wait(Limit(timeout)); });
        return ToPython(reply);
      }, py::arg("timeout"))
      .def_property_readonly("done", &PendingReply::Done);

  py::class_<Subscription>(m, "Subscription")
      .def_property_readonly("result", &Subscription::Result)
      .def_property_readonly("waiting", &Subscription::Waiting)
      .def("next", [](Subscription& subscription, double timeout) {
        const Reply reply = Released([&] { return subscription.Next(Limit(timeout)); });
        return ToPython(reply);
      }, py::arg("timeout"))
      .def("wait_for", [](Subscription& subscription, const std::string& connection, std::uint32_t status,
                          double timeout) {
        // The status crosses the boundary as its number, the form that status_value gives for a
        // name.
        const Reply reply =
            Released([&] { return subscription.WaitFor(connection, static_cast<Status>(status), Limit(timeout)); });
        return ToPython(reply);
      }, py::arg("connection"), py::arg("status"), py::arg("timeout"))
      .def("take", [](Subscription& subscription) {
        // Unlike next, this takes no timeout and keeps the GIL throughout, so the dicts can be
        // built inside the loop.
        py::list replies;
        for (const Reply& reply : subscription.Take()) replies.append(ToPython(reply));
        return replies;
      })
      .def("add", [](Subscription& subscription, const std::vector<std::string>& items) {
        return Released([&] { return subscription.Add(items); });
      })
      .def("remove", [](Subscription& subscription, const std::vector<std::string>& items) {
        return Released([&] { return subscription.Remove(items); });
      })
      .def("end", [](Subscription& subscription) { return Released([&] { return subscription.End(); }); });

  using Items = const std::vector<std::string>&;
  // pybind11 copies the Python sequence into a C++ vector before a lambda runs, so the Items
  // reference can be read without the GIL for the length of the call.
  py::class_<Client>(m, "Client")
      .def("read", [](Client& client, Items items) { return Released([&] { return client.Read(items); }); })
      .def("find", [](Client& client, Items systems, const std::string& pattern) {
        return Released([&] { return client.Find(systems, pattern); });
      })
      .def("status", [](Client& client, Items items) { return Released([&] { return client.Status(items); }); })
      .def("set_mode", [](Client& client, Items items, bool enabled) {
        return Released([&] { return client.SetMode(items, enabled); });
      })
      .def("set_address", [](Client& client, const std::string& item, const std::string& address) {
        return Released([&] { return client.SetAddress(item, address); });
      })
      .def("set_parameters", [](Client& client, const std::string& item,
                                const std::vector<std::pair<std::string, std::string>>& parameters) {
        // The parameters come as a sequence of pairs, not a dict, so their order and any repeated
        // key reach the client unchanged.
        return Released([&] { return client.SetParameters(item, parameters); });
      })
      .def("subscribe", [](Client& client, Items items) {
        return Released([&] { return client.Subscribe(items); });
      });

  py::class_<PlantFixture>(m, "Fixture")
      .def(py::init(&StartFixture), py::arg("plant_file") = py::none(), py::arg("plant_text") = py::none(),
           py::arg("plugin") = "", py::arg("wait_limit") = 2.0)
      .def("connect", [](PlantFixture& fixture, const std::string& name) {
        return Released([&] { return fixture.Connect(name); });
      })
      .def("connections", &PlantFixture::Connections)
      .def("set_status", [](PlantFixture& fixture, const std::string& connection, std::uint32_t status) {
        // The 0 is dropped, and Python gets None.
        Released([&] { fixture.SetStatus(connection, static_cast<Status>(status)); return 0; });
      })
      .def("status_of", [](const PlantFixture& fixture, const std::string& connection) {
        return static_cast<std::uint32_t>(fixture.StatusOf(connection));
      })
      .def("inject_fault", [](PlantFixture& fixture, const std::string& operation, const std::string& kind,
                              std::optional<std::uint32_t> code, std::uint32_t parts, double delay, bool always) {
        // Both names are resolved before InjectFault is entered, so an unknown one throws and
        // leaves the fixture's faults as they were. With the defaults, a late fault waits 50
        // milliseconds and a fault in parts uses 2.
        fixture.InjectFault(OperationNamed(operation), FaultNamed(kind, code, parts, delay, always));
      }, py::arg("operation"), py::arg("kind"), py::arg("code") = py::none(), py::arg("parts") = 2,
         py::arg("delay") = 0.05, py::arg("always") = false)
      .def("clear_faults", &PlantFixture::ClearFaults)
      .def("journal", [](const PlantFixture& fixture) {
        py::list calls;
        // The calls are converted to dicts here, so the list Python gets is a snapshot that later
        // calls or clear_journal do not change.
        for (const RuntimeCall& call : fixture.Journal()) calls.append(ToPython(call));
        return calls;
      })
      .def("clear_journal", &PlantFixture::ClearJournal)
      .def("wait_idle", [](const PlantFixture& fixture, double timeout) {
        return Released([&] { return fixture.WaitIdle(Limit(timeout)); });
      })
      .def("shutdown", [](PlantFixture& fixture) { return Released([&] { return fixture.Shutdown(); }); })
      .def_property_readonly("plugin_path", &PlantFixture::PluginPath);
}
