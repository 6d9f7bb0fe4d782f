// Behaviour every reply sink shares, run over each receiving operation that takes a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/norv_foundation.h"
#include "platform/foundation/foundation_control.h"
#include "platform/trace/trace_control.h"
#include "tests/replies/fake_list.h"
#include "tests/replies/sink_kinds.h"
#include "values/cf_ptr.h"

namespace HmiGfx::Testing {
namespace {

// Never a valid index into the two fake lists of a case, so it can stand for a null pointer in the
// table.
constexpr int kNoList = -1;

// A wait of zero length only polls. CallSequences polls the same event twice after the last part
// and expects it signalled both times, so a poll must not use the signal up.
bool IsSignalled(NORVEVENT event) { return NorvWaitForSingleEvent(event, 0) != NORV_WAIT_TIMEOUT; }

// One call the runtime makes on the sink. In the table below the event is expected signalled
// exactly after the parts whose moreFollows is 0, whether that part succeeded or failed.
struct Part {
  std::uint32_t result;
  int list;  // index of the fake list passed, kNoList for a null list
  std::uint32_t moreFollows;
  bool signalledAfter;
};

// The parts are played in order on a fresh sink, and the other fields describe it after the last
// one. preconditionReports is the number of trace texts expected, one for each part with a null
// list.
struct Sequence {
  const char* name;
  std::vector<Part> parts;
  std::vector<int> keptLists;  // indices, in the order the sink must hold them
  std::uint32_t result;
  std::size_t preconditionReports;
  // The result of a sink whose answer is due its lists, where it differs: a success part
  // without its list fails the answer, whatever parts follow.
  std::optional<std::uint32_t> resultWhenListsDue = std::nullopt;
};

// A later part's result replaces an earlier one: in "success after failure" the first part brings
// list 0 with 0x80118019 and the second list 1 with 0, so the sink ends with result 0 and holds
// list 1 alone. The exception is a missing list that was due: "null list, then the last part"
// keeps list 0 but still ends with CF_R_FAIL on such sinks.
const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> sequences = {
      {"never called", {}, {}, CF_R_FAIL, 0},
      {"single answer", {{0, 0, 0, true}}, {0}, 0, 0},
      {"two parts", {{0, 0, 1, false}, {0, 1, 0, true}}, {0, 1}, 0, 0},
      {"failure result", {{0x80118004u, 0, 0, true}}, {}, 0x80118004u, 0},
      {"failure after success", {{0, 0, 1, false}, {0x80118004u, 1, 0, true}}, {0}, 0x80118004u, 0},
      {"success after failure", {{0x80118019u, 0, 1, false}, {0, 1, 0, true}}, {1}, 0, 0},
      {"null list completes as empty", {{0, kNoList, 0, true}}, {}, 0, 1, CF_R_FAIL},
      {"null list keeps its failure", {{0x80118004u, kNoList, 0, true}}, {}, 0x80118004u, 1},
      {"null list, then the last part", {{0, kNoList, 1, false}, {0, 0, 0, true}}, {0}, 0, 1, CF_R_FAIL},
  };
  return sequences;
}

// Each test runs once per adapter named in SinkKinds. The entry type comes from the adapter, so
// the fake list fits the collection type which that sink's callback takes.
template <class TKind>
class ReplySinkTest : public ::testing::Test {
 protected:
  using Sink = typename TKind::Sink;
  using List = FakeList<typename TKind::Entry>;

  // The event count is taken as a baseline and compared as a difference, so events that exist
  // before the test do not matter.
  void SetUp() override {
    trace_standin::SetStderrOutput(false);
    // CallSequences compares the precondition reports as captured texts, so their trace flag has
    // to be on. The settings are shared by the process, which is why TearDown puts them back to 0.
    trace_standin::SetSettings(1u << trace_standin::FlagIndex("CALLCHECKS"));
    liveEvents_ = norv_standin::LiveEvents();
  }
  void TearDown() override {
    trace_standin::SetSettings(0);
    EXPECT_EQ(norv_standin::LiveEvents(), liveEvents_) << "every sink destroys its event";
  }

  std::uint32_t liveEvents_ = 0;
};

using SinkKinds = ::testing::Types<ReadSink, DisableSink, EnableSink, WriteSink, NameObjectsSink>;
// The disable and enable adapters use the same sink class but different callbacks, so that class
// goes through the cases twice.
TYPED_TEST_SUITE(ReplySinkTest, SinkKinds);

TYPED_TEST(ReplySinkTest, CallSequences) {
  using Kind = TypeParam;
  // The whole text is compared, so the function and condition in each adapter must match the
  // sink's report character by character.
  const std::string report = std::string("Precondition unsatisfied. Function: ") + Kind::kFunction +
                             ", Condition: " + Kind::kCondition + ". Will return.";
  for (const Sequence& sequence : Sequences()) {
    SCOPED_TRACE(sequence.name);
    // Declared outside the sink's scope, because the counts are read once more after the sink is
    // gone.
    std::array<typename TestFixture::List, 2> lists;
    trace_standin::Capture capture;
    {
      // The sink starts with no references and the pointer takes the first one, so the end of this
      // scope destroys it.
      CCfPtr<typename Kind::Sink> sink(new typename Kind::Sink());
      for (const Part& part : sequence.parts) {
        Kind::Answer(*sink.get(), part.result, part.list == kNoList ? nullptr : &lists[part.list], part.moreFollows);
        EXPECT_EQ(IsSignalled(sink->Event()), part.signalledAfter);
      }
      EXPECT_EQ(IsSignalled(sink->Event()), !sequence.parts.empty());
      // For "null list completes as empty" this expects CF_R_FAIL from the read sink and 0 from
      // the write sink. Rows without a separate value expect the same result from both sorts.
      EXPECT_EQ(sink->Result(), Kind::kListsDue ? sequence.resultWhenListsDue.value_or(sequence.result) : sequence.result);

      const auto& kept = Kind::Lists(*sink.get());
      // An assertion rather than an expectation, since the loop below uses the position in kept to
      // index keptLists.
      ASSERT_EQ(kept.size(), sequence.keptLists.size());
      for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].get(), &lists[sequence.keptLists[i]]);
      for (std::size_t i = 0; i < lists.size(); ++i) {
        // A list that came with a failure must show 0 references: the sink may neither store it
        // nor leave a reference on it.
        const bool isKept = std::find(sequence.keptLists.begin(), sequence.keptLists.end(), static_cast<int>(i)) !=
                            sequence.keptLists.end();
        EXPECT_EQ(lists[i].References(), isKept ? 1u : 0u) << "list " << i;
      }
    }
    for (const auto& list : lists) EXPECT_EQ(list.References(), 0u) << "released once when the sink goes";

    const std::vector<std::string> texts = capture.Texts();
    ASSERT_EQ(texts.size(), sequence.preconditionReports);
    for (const std::string& text : texts) EXPECT_EQ(text, report);
  }
}

TYPED_TEST(ReplySinkTest, CountsAndDestruction) {
  // Held by a raw pointer so that each count can be checked. The sink destroys itself on the
  // release that reaches 0, so the test must not delete it or use it after that.
  auto* sink = new typename TypeParam::Sink();
  EXPECT_EQ(norv_standin::LiveEvents(), this->liveEvents_ + 1);
  EXPECT_EQ(sink->AddRef(), 1u);
  EXPECT_EQ(sink->AddRef(), 2u);
  EXPECT_EQ(sink->Release(), 1u);
  EXPECT_EQ(norv_standin::LiveEvents(), this->liveEvents_ + 1);
  EXPECT_EQ(sink->Release(), 0u);
  EXPECT_EQ(norv_standin::LiveEvents(), this->liveEvents_) << "the last release destroyed the sink";
}

TYPED_TEST(ReplySinkTest, QueryInterfaceAnswersOnlyItsOwnIds) {
  CCfPtr<typename TypeParam::Sink> sink(new typename TypeParam::Sink());
  // Holds the ids of the other reply interfaces too, so a sink that answers to a sibling's id is
  // noticed.
  const std::array<const UuidVar*, 7> ids = {
      &Hmi::IID_IHmiUnknown,           &Hmi::IID_IHmiConnectionReadReply, &Hmi::IID_IHmiConnectionCommandReply,
      &Hmi::IID_IHmiConnectionWriteReply, &Hmi::IID_INameReadReply,      &Hmi::IID_ITagValueNotification,
      &Hmi::IID_IHmiConnection};
  for (const UuidVar* id : ids) {
    // A copy: the sink must compare ids by value, not by address.
    const UuidVar asked(id->bytes());
    // Comparing addresses is enough here, because the array and OwnId both refer to the same id
    // objects.
    const bool answered = id == &Hmi::IID_IHmiUnknown || id == &TypeParam::OwnId();
    SCOPED_TRACE(answered ? "answered id" : "foreign id");
    int marker = 0;
    void* out = &marker;  // anything but null, to see that a refusal stores null
    const std::uint32_t result = sink->QueryInterface(asked, &out);
    if (answered) {
      EXPECT_EQ(result, 0u);
      // Both the general id and the sink's own id must give the same pointer, the one reached
      // through IHmiUnknown.
      EXPECT_EQ(out, static_cast<Hmi::IHmiUnknown*>(sink.get()));
      EXPECT_EQ(sink->Release(), 1u) << "QueryInterface took one reference";
    } else {
      EXPECT_EQ(result, CF_R_NO_INTERFACE);
      EXPECT_EQ(out, nullptr);
    }
  }
  EXPECT_EQ(sink->QueryInterface(TypeParam::OwnId(), nullptr), CF_R_INVALID_POINTER);
  // The smart pointer holds one reference, so a count of 2 shows that neither the refused ids nor
  // the call with a null target left a reference behind.
  EXPECT_EQ(sink->AddRef(), 2u);
  sink->Release();
}

// The runtime answers on its own thread and drops its reference last; the waiting thread
// reads what the sink holds only after the event.
TYPED_TEST(ReplySinkTest, WaiterReadsAfterRuntimeThreadSignals) {
  typename TestFixture::List first;
  typename TestFixture::List second;
  CCfPtr<typename TypeParam::Sink> sink(new typename TypeParam::Sink());
  typename TypeParam::Sink* runtimeReference = sink.get();
  // Taken before the thread starts, so the sink stays alive for the thread whatever this one does.
  // The thread gives it back after its last answer.
  runtimeReference->AddRef();
  std::thread runtime([&] {
    TypeParam::Answer(*runtimeReference, 0, &first, 1);
    TypeParam::Answer(*runtimeReference, 0, &second, 0);
    runtimeReference->Release();
  });
  // The first part announces another one, so only the second sets the event, and both lists must
  // be there when the wait returns. The limit of 5000 ms keeps a lost signal from hanging the run.
  ASSERT_NE(NorvWaitForSingleEvent(sink->Event(), 5000), NORV_WAIT_TIMEOUT);
  const auto& kept = TypeParam::Lists(*sink.get());
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].get(), &first);
  EXPECT_EQ(kept[1].get(), &second);
  EXPECT_EQ(sink->Result(), 0u);
  // Once the thread has ended, its reference is gone. The release on the next line is then the
  // last one, and the list counts can be expected to be 0.
  runtime.join();
  sink.Release();
  EXPECT_EQ(first.References(), 0u);
  EXPECT_EQ(second.References(), 0u);
}

}  // namespace
}  // namespace HmiGfx::Testing
