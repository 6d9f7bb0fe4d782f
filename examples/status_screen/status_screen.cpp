/*
 * Finds connections, subscribes to their status and keeps a table that the getters read as
 * colours, text and alarms. Show starts a find, blocks on a FindReply until the answer or the time
 * limit, fills the table and then subscribes with a Notifications object. From then on
 * OnDataChanged decodes the columns of a callback and passes them to Update, which changes the
 * table under mutex_. Both callback objects are reference counted through Counted, and the
 * screen's destructor must unsubscribe before it gives up its references.
 */
#include "status_screen.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>

#include "framework_values.h"

namespace status_screen {

namespace {

// kDisabled is also what a new row holds until its first notification, so a fresh screen is grey.
constexpr std::uint32_t kDisabled = 0;
constexpr std::uint32_t kConnecting = 1;
constexpr std::uint32_t kDisturbed = 3;

Colour ColourFor(std::uint32_t status) {
  switch (status) {
    case kDisabled: return Colour::kGrey;
    case kConnecting: return Colour::kYellow;
    case kDisturbed: return Colour::kRed;
    // Any status without a case above is green: 2, but also a value such as 7.
    default: return Colour::kGreen;
  }
}

std::string Hex(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
  return text;
}

// Reference counting and the interface lookup of the screen's callback objects.
template <class Interface>
class Counted : public Interface {
 public:
  std::uint32_t AddRef() override { return ++references_; }
  std::uint32_t Release() override {
    // The new count is kept in a local: once it is decremented, another thread's Release may
    // delete the object, so no member may be read after that unless this call reached 0.
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }
  CFRESULT QueryInterface(const CFUUID& id, void** out) override {
    if (out == nullptr) return CF_R_INVALID_POINTER;
    *out = (id == IID_ICfUnknown || id == interfaceId_) ? static_cast<Interface*>(this) : nullptr;
    if (*out == nullptr) return CF_R_NO_INTERFACE;
    AddRef();
    return CF_S_OK;
  }

 protected:
  explicit Counted(const CFUUID& interfaceId) : interfaceId_(interfaceId) {}
  // Protected, so that outside code ends an object through Release and not with delete.
  virtual ~Counted() = default;

 private:
  // Starts at 1: the creator holds the first reference and has to release it.
  std::atomic<std::uint32_t> references_{1};
  const CFUUID interfaceId_;
};

// The find's answer: the names of the connections found, handed to the waiting Show.
class FindReply final : public Counted<HmiGfx::IConnectionReadReply> {
 public:
  FindReply() : Counted(HmiGfx::IID_IConnectionReadReply) {}

  CFRESULT OnReadComplete(CFVARIANT result, CFVARIANT, CFVARIANT names, CFVARIANT, CFVARIANT,
                          CFVARIANT codes) override {
    std::optional<std::vector<std::string>> found = ReadNames(names);
    const std::vector<std::uint32_t> rowCodes = ReadNumbers(codes).value_or(std::vector<std::uint32_t>{});
    std::lock_guard<std::mutex> lock(mutex_);
    result_ = result.ulVal;
    if (found) {
      for (std::size_t i = 0; i < found->size(); ++i) {
        // A row is kept when its code is 0 or when it has no code: with three names and the codes
        // 0 and 5, the first and third names stay.
        if (i >= rowCodes.size() || rowCodes[i] == 0) names_.push_back((*found)[i]);
      }
    }
    answered_ = true;
    answer_.notify_all();
    return CF_S_OK;
  }

  // The names found; nullopt when no answer came in time, *result the answer's code.
  std::optional<std::vector<std::string>> Await(std::chrono::milliseconds limit, std::uint32_t* result) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers an answer that came before the wait began, as well as spurious wakeups.
    if (!answer_.wait_for(lock, limit, [this] { return answered_; })) return std::nullopt;
    *result = result_;
    return names_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable answer_;
  bool answered_ = false;            // guarded by mutex_
  std::uint32_t result_ = 0;         // guarded by mutex_
  std::vector<std::string> names_;   // guarded by mutex_
};

}  // namespace

const char* ColourName(Colour colour) {
  switch (colour) {
    case Colour::kGrey: return "grey";
    case Colour::kYellow: return "yellow";
    case Colour::kGreen: return "green";
    case Colour::kRed: return "red";
  }
  return "?";
}

// Status changes from the module's threads, handed to the screen. The screen outlives it as
// long as the subscription runs: the screen's end unsubscribes before it goes, and once
// Unsubscribe has returned the module calls no more.
class StatusScreen::Notifications final : public Counted<HmiGfx::IConnectionSourceNotification> {
 public:
  explicit Notifications(StatusScreen& screen) : Counted(HmiGfx::IID_IConnectionSourceNotification), screen_(screen) {}

  CFRESULT OnDataChanged(CFVARIANT result, CFVARIANT, CFVARIANT names, CFVARIANT values, CFVARIANT codes) override {
    const std::optional<std::vector<std::string>> changed = ReadNames(names);
    const std::optional<std::vector<std::uint32_t>> statuses = ReadNumbers(values);
    // A failure is only counted: the table keeps its last statuses, and the module still gets
    // CF_S_OK.
    if (result.ulVal != 0 || !changed || !statuses) {
      screen_.NoteFailure();
      return CF_S_OK;
    }
    screen_.Update(*changed, *statuses, ReadNumbers(codes).value_or(std::vector<std::uint32_t>{}));
    return CF_S_OK;
  }

 private:
  StatusScreen& screen_;
};

StatusScreen::StatusScreen(HmiGfx::IConnectionSource* source) : source_(source) { source_->AddRef(); }

StatusScreen::~StatusScreen() {
  if (subscription_ != nullptr) {
    subscription_->Unsubscribe();
    subscription_->Release();
  }
  if (notifications_ != nullptr) notifications_->Release();
  source_->Release();
}

std::string StatusScreen::Show(const std::string& system, const std::string& pattern,
                               std::chrono::milliseconds limit) {
  // A find that failed or matched nothing leaves subscription_ null, so Show can be called again
  // after it.
  if (subscription_ != nullptr) return "the screen shows its connections already";
  CFVARIANT systems{};
  CfVariantInit(&systems);
  CfCreateSREF(&systems.srefVal);
  if (systems.srefVal != nullptr) {
    systems.vt = CF_VT_SREF;
    const Text name(system);
    CfCopyString(name.get(), &systems.srefVal->name);
  }
  const Text filter(pattern);
  auto* reply = new FindReply();
  const CFRESULT called = source_->ReadConnections(systems, filter.get(), reply);
  CfVariantClear(&systems);
  std::uint32_t result = called;
  std::optional<std::vector<std::string>> names;
  if (called == 0) names = reply->Await(limit, &result);
  // Gives up the creator's reference only. An answer that comes after the time limit fills the
  // reply's own members and touches nothing of the screen, as FindReply has no pointer to it.
  reply->Release();
  if (called != 0) return "find refused: " + Hex(called);
  if (!names) return "find: no answer within " + std::to_string(limit.count()) + " ms";
  if (result != 0) return "find failed: " + Hex(result);
  if (names->empty()) return "no connection of " + system + " matches " + pattern;

  {
    // The rows must exist before the subscription does, because Update skips names that are not in
    // the table and a first status may arrive while Subscribe is still running. The lock ends with
    // this block, so such a notification can take it.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& name : *names) statuses_.emplace(name, kDisabled);
  }
  notifications_ = new Notifications(*this);
  const NameArray items(*names);
  const CFRESULT subscribed = source_->Subscribe(items.get(), notifications_, &subscription_);
  if (subscribed != 0) return "subscribe failed: " + Hex(subscribed);
  return "";
}

void StatusScreen::Update(const std::vector<std::string>& names, const std::vector<std::uint32_t>& statuses,
                          const std::vector<std::uint32_t>& codes) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < names.size() && i < statuses.size(); ++i) {
    if (i < codes.size() && codes[i] != 0) continue;  // a row the runtime could not answer
    const auto row = statuses_.find(names[i]);
    if (row == statuses_.end()) continue;
    // An alarm marks the change into disturbed, not its duration: a row at 0 that receives 3, 3,
    // 2, 3 adds two alarms. The old status must therefore be compared before it is overwritten.
    if (statuses[i] == kDisturbed && row->second != kDisturbed) alarms_.push_back(names[i]);
    row->second = statuses[i];
  }
}

void StatusScreen::NoteFailure() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++failures_;
}

std::vector<std::string> StatusScreen::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, status] : statuses_) names.push_back(name);
  return names;
}

std::optional<Colour> StatusScreen::ColourOf(const std::string& connection) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto row = statuses_.find(connection);
  if (row == statuses_.end()) return std::nullopt;
  return ColourFor(row->second);
}

// Returns a copy, which the caller can read without the lock. It is a history: a connection stays
// listed after it recovers and appears again when it is disturbed again.
std::vector<std::string> StatusScreen::Alarms() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return alarms_;
}

// Rows come in name order, as the map sorts them. The colours are worked out under the same lock,
// so the text shows one state of the table and not a mix of two updates.
std::string StatusScreen::Describe() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string text;
  for (const auto& [name, status] : statuses_) {
    text += (text.empty() ? "" : ", ") + name + " " + ColourName(ColourFor(status));
  }
  return text.empty() ? "an empty screen" : text;
}

std::uint32_t StatusScreen::FailedNotifications() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

}  // namespace status_screen
