// The receiving operations that take a runtime list, one adapter each, so that the same
// cases run over every reply sink.
#pragma once

#include <cstdint>

#include "host/hmi_interfaces.h"
#include "replies/connection_command_reply.h"
#include "replies/connection_read_reply.h"
#include "replies/connection_write_reply.h"
#include "replies/name_id_reply.h"

namespace HmiGfx::Testing {

// Tests reach the sink only through the names declared here, so another sink joins the shared
// cases by declaring the same set and being added to the type list of the tests.
struct ReadSink {
  using Sink = CConectionReadReply;
  using Entry = Hmi::IConnectionValue;
  // Spelled as the class is, with a single n in "Conection", since the report is compared as a
  // whole text.
  static constexpr const char* kFunction = "HmiGfx::CConectionReadReply::OnRead";
  static constexpr bool kListsDue = true;  // an answer without its list has failed
  static constexpr const char* kCondition = "nullptr != Values";
  static const UuidVar& OwnId() { return Hmi::IID_IHmiConnectionReadReply; }
  // The second argument of the callback is fixed at 0 in each adapter; the cases vary only the
  // result, the list and whether more follows.
  static void Answer(Sink& sink, std::uint32_t result, Hmi::IHmiCollection<Entry>* list, std::uint32_t more) {
    sink.OnRead(result, 0, list, more);
  }
  static const auto& Lists(const Sink& sink) { return sink.ValueLists(); }
};

// The lists carry errors here, not values, and a missing one does not fail the answer: a null list
// with result 0 leaves the sink's result at 0, though the precondition is still reported.
struct DisableSink {
  using Sink = CConnectionCommandReply;
  using Entry = Hmi::IConnectionError;
  static constexpr const char* kFunction = "HmiGfx::CConnectionCommandReply::OnDisable";
  static constexpr bool kListsDue = false;
  static constexpr const char* kCondition = "nullptr != Errors";
  static const UuidVar& OwnId() { return Hmi::IID_IHmiConnectionCommandReply; }
  static void Answer(Sink& sink, std::uint32_t result, Hmi::IHmiCollection<Entry>* list, std::uint32_t more) {
    sink.OnDisable(result, 0, list, more);
  }
  static const auto& Lists(const Sink& sink) { return sink.ErrorLists(); }
};

// The two members below hide those of DisableSink. This works because the tests name the adapter
// type directly; nothing is virtual. The id, the condition text and the error lists are shared, as
// both callbacks belong to one sink class.
struct EnableSink : DisableSink {
  static constexpr const char* kFunction = "HmiGfx::CConnectionCommandReply::OnEnable";
  static void Answer(Sink& sink, std::uint32_t result, Hmi::IHmiCollection<Entry>* list, std::uint32_t more) {
    sink.OnEnable(result, 0, list, more);
  }
};

// It takes the same entry type as the command sinks, but has a class and an interface id of its
// own.
struct WriteSink {
  using Sink = CConnectionWriteReply;
  using Entry = Hmi::IConnectionError;
  static constexpr const char* kFunction = "HmiGfx::CConnectionWriteReply::OnWrite";
  static constexpr bool kListsDue = false;
  static constexpr const char* kCondition = "nullptr != Errors";
  static const UuidVar& OwnId() { return Hmi::IID_IHmiConnectionWriteReply; }
  static void Answer(Sink& sink, std::uint32_t result, Hmi::IHmiCollection<Entry>* list, std::uint32_t more) {
    sink.OnWrite(result, 0, list, more);
  }
  static const auto& Lists(const Sink& sink) { return sink.ErrorLists(); }
};

// Covers only the callback that takes a counted list. The interface's OnNameIds callback takes
// plain variables instead, so a fake list cannot be passed to it.
struct NameObjectsSink {
  using Sink = CNameIdReply;
  using Entry = Hmi::INameObject;
  static constexpr const char* kFunction = "HmiGfx::CNameIdReply::OnRead";
  static constexpr bool kListsDue = true;
  static constexpr const char* kCondition = "nullptr != Objects";
  static const UuidVar& OwnId() { return Hmi::IID_INameReadReply; }
  static void Answer(Sink& sink, std::uint32_t result, Hmi::IHmiCollection<Entry>* list, std::uint32_t more) {
    sink.OnRead(result, 0, list, more);
  }
  static const auto& Lists(const Sink& sink) { return sink.ObjectLists(); }
};

}  // namespace HmiGfx::Testing
