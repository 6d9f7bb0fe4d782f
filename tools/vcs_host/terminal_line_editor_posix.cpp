// The shell's line editor on a POSIX terminal, on libedit's own interface. libedit is taken
// rather than GNU readline for its licence: the program is linked with the library, and
// libedit's BSD licence puts no terms on the program, where readline's GPL would cover it and
// every package built from it.
//
// A line is read with the editor's whole-line call (el_wgets). Its character-at-a-time mode
// is not used: it corrupts its heap on lines of a few kilobytes. The editor takes its
// characters from this file (EL_GETCFN), which waits in a poll over the terminal, the
// interrupt descriptor and a wake pipe, all on the main thread: other threads only queue text
// and wake it, so the terminal is written by one thread at a time, and Ctrl-C and end of
// input are seen the same way whichever mode the terminal is in when they come. The
// terminal's bytes are decoded as the locale says (UTF-8 names are edited as characters).
//
// History is kept in memory for the session and appended to the history file line by line,
// under a lock, so that two shells at once both keep their lines.
#include <fcntl.h>
#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <filesystem>
#include <mutex>

#include "tools/vcs_host/interrupt_signal.h"
#include "tools/vcs_host/line_editor.h"
#include "tools/vcs_host/printable_text.h"

namespace vcs_host {

namespace {

constexpr int kHistoryLength = 1000;
volatile sig_atomic_t g_resized = 0;  // set by the handler of SIGWINCH
constexpr char kCtrlC = 0x03;
constexpr unsigned char kEditorError = CC_ERROR;

// Multibyte text as the locale encodes it; a byte it cannot decode stands for itself (as in
// NarrowOf and DecodePending).
std::wstring WideOf(const std::string& text) {
  std::wstring wide;
  std::mbstate_t state{};
  for (std::size_t at = 0; at < text.size();) {
    wchar_t c = 0;
    const std::size_t used = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (used == 0 || used > text.size() - at) {
      c = static_cast<unsigned char>(text[at]);
      state = {};
      at += 1;
    } else {
      at += used;
    }
    wide += c;
  }
  return wide;
}

std::string NarrowOf(const wchar_t* begin, const wchar_t* end) {
  std::string text;
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  for (const wchar_t* c = begin; c != end; ++c) {
    const std::size_t made = std::wcrtomb(bytes, *c, &state);
    if (made == static_cast<std::size_t>(-1)) {
      // A byte the locale could not decode came in as itself (see DecodePending) and goes
      // back out so; anything else cannot be written in this locale.
      text += *c < 0x100 ? static_cast<char>(*c) : '?';
      state = {};
    } else {
      text.append(bytes, made);
    }
  }
  return text;
}

// How much of the longest common start of the candidates is whole characters.
std::string CommonStart(const std::vector<std::string>& candidates) {
  std::string common = candidates.front();
  for (const std::string& candidate : candidates) {
    std::size_t n = 0;
    while (n < common.size() && n < candidate.size() && common[n] == candidate[n]) ++n;
    common.resize(n);
  }
  while (!common.empty() && (static_cast<unsigned char>(common.back()) & 0xC0) == 0x80) common.pop_back();
  if (!common.empty() && static_cast<unsigned char>(common.back()) >= 0xC0) common.pop_back();
  return common;
}

class TerminalLineEditor;

TerminalLineEditor& EditorOf(EditLine* editline) {
  void* self = nullptr;
  el_get(editline, EL_CLIENTDATA, &self);
  return *static_cast<TerminalLineEditor*>(self);
}

class TerminalLineEditor final : public LineEditor {
 public:
  explicit TerminalLineEditor(LineEditorSetup setup) : setup_(std::move(setup)) {
    if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    for (int fd : wake_) {
      if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);  // a full pipe already wakes
    }
    history_ = history_init();
    HistEvent event;
    history(history_, &event, H_SETSIZE, kHistoryLength);
    if (!setup_.historyFile.empty()) history(history_, &event, H_LOAD, setup_.historyFile.c_str());
    editline_ = el_init("vcs-host", stdin, stdout, stderr);
    el_set(editline_, EL_CLIENTDATA, this);
    el_set(editline_, EL_EDITOR, "emacs");
    el_set(editline_, EL_SIGNAL, 0);  // Ctrl-C is the shell's (interrupt_signal)
    el_set(editline_, EL_PROMPT, &TerminalLineEditor::Prompt);
    el_set(editline_, EL_HIST, history, history_);
    el_set(editline_, EL_GETCFN, &TerminalLineEditor::NextCharacter);
    // Wide names: the narrow call keeps wide copies of them that the editor never frees.
    el_wset(editline_, EL_ADDFN, L"vcs-complete", L"complete the word before the cursor", &TerminalLineEditor::Complete);
    el_set(editline_, EL_BIND, "^I", "vcs-complete", nullptr);
    el_wset(editline_, EL_ADDFN, L"vcs-cancel", L"cancel the line", &TerminalLineEditor::CancelLine);
    el_set(editline_, EL_BIND, "^C", "vcs-cancel", nullptr);
    el_set(editline_, EL_BIND, "^R", "em-inc-search-prev", nullptr);
    el_source(editline_, nullptr);  // the person's own ~/.editrc, if any
    // A resized terminal wraps lines anew: the handler only notes it and wakes the poll.
    static int wakeFd = -1;
    wakeFd = wake_[1];
    struct sigaction action {};
    action.sa_handler = [](int) {
      g_resized = 1;
      const char byte = 1;
      [[maybe_unused]] const ssize_t written = write(wakeFd, &byte, 1);
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, nullptr);
  }

  ~TerminalLineEditor() override {
    signal(SIGWINCH, SIG_DFL);
    el_end(editline_);
    history_end(history_);
    for (int fd : wake_) {
      if (fd >= 0) close(fd);
    }
  }

  Result ReadLine(const std::string& prompt, std::string* line) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reading_ = true;
    }
    prompt_ = prompt;
    cancelled_ = false;
    ended_ = false;
    LeaveLineMode();
    int count = 0;
    const wchar_t* text = el_wgets(editline_, &count);
    // The editor's terminal settings end with the line: what is printed now sees a normal one.
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reading_ = false;
    }
    PrintQueued(false);
    if (cancelled_) return Result::kCancelled;
    if (text == nullptr || count <= 0 || ended_) {
      std::fputs("\n", stdout);  // Ctrl-D leaves the prompt's row
      std::fflush(stdout);
      return Result::kEnd;
    }
    const wchar_t* end = text + count;
    if (end > text && end[-1] == L'\n') --end;
    *line = NarrowOf(text, end);
    Remember(*line);
    return Result::kLine;
  }

  void PrintAbove(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!reading_) {
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
      return;
    }
    queued_.push_back(text);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_[1], &byte, 1);
  }

 private:
  static char* Prompt(EditLine* editline) { return EditorOf(editline).prompt_.data(); }

  // The editor prints the prompt before it sets the terminal up for editing (when it first
  // asks for a key): keys typed as soon as the prompt shows would meanwhile be echoed and
  // edited by the terminal's own line mode, by bytes. So that mode ends before the prompt is
  // printed; the editor takes it for its editing mode, and restores the line mode it found
  // at the start when the line is done.
  static void LeaveLineMode() {
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return;
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  }

  // The editor's source of characters: 1 with one, 0 at the end of input. Ctrl-C, typed or
  // come as a signal, is handed on as its key (bound to vcs-cancel).
  static int NextCharacter(EditLine* editline, wchar_t* c) {
    TerminalLineEditor& self = EditorOf(editline);
    for (;;) {
      if (self.DecodePending(c)) return 1;
      if (!self.WaitForInput()) {
        self.ended_ = true;
        return 0;
      }
      if (self.interrupted_) {
        self.interrupted_ = false;
        *c = kCtrlC;
        return 1;
      }
    }
  }

  // One character from the bytes read so far, if they hold a whole one.
  bool DecodePending(wchar_t* c) {
    if (pending_.empty()) return false;
    char bytes[MB_LEN_MAX];
    const std::size_t n = std::min<std::size_t>(pending_.size(), MB_LEN_MAX);
    std::copy_n(pending_.begin(), n, bytes);
    std::mbstate_t state{};
    const std::size_t used = std::mbrtowc(c, bytes, n, &state);
    if (used == static_cast<std::size_t>(-2) && n < MB_LEN_MAX) return false;  // the rest is still to come
    if (used == 0 || used > n) {  // a NUL, or a byte the locale cannot decode: taken as it is
      *c = static_cast<unsigned char>(pending_.front());
      pending_.pop_front();
      return true;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
  }

  // Waits until the terminal has bytes (appended to pending_) or an interrupt came; prints
  // what other threads queued meanwhile. false at the end of input.
  bool WaitForInput() {
    for (;;) {
      pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}, {InterruptDescriptor(), POLLIN, 0}};
      if (poll(fds, 3, -1) < 0) continue;  // a signal: look again
      if (fds[2].revents != 0 && TakeInterrupt()) {
        interrupted_ = true;
        return true;
      }
      if (fds[1].revents != 0) {
        if (g_resized != 0) {
          g_resized = 0;
          el_resize(editline_);
        }
        PrintQueued(true);
      }
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char bytes[4096];
        const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0) continue;  // interrupted: poll again
        if (got == 0) return false;
        pending_.insert(pending_.end(), bytes, bytes + got);
        return true;
      }
    }
  }

  // The typed text stays visible on its row with "^C" after it; the line is ended and left
  // out (the caller sees kCancelled).
  static unsigned char CancelLine(EditLine* editline, int) {
    TerminalLineEditor& self = EditorOf(editline);
    self.cancelled_ = true;
    TakeInterrupt();  // a Ctrl-C that came as a byte and as a signal counts once
    el_cursor(editline, INT_MAX / 2);
    std::fputs("^C", stdout);
    std::fflush(stdout);
    return CC_NEWLINE;
  }

  static unsigned char Complete(EditLine* editline, int) {
    TerminalLineEditor& self = EditorOf(editline);
    if (!self.setup_.completer) return kEditorError;
    const LineInfoW* line = el_wline(editline);
    const wchar_t* wordStart = line->cursor;
    while (wordStart > line->buffer && wordStart[-1] != L' ' && wordStart[-1] != L'\t') --wordStart;
    const std::string before = NarrowOf(line->buffer, wordStart);
    const std::string word = NarrowOf(wordStart, line->cursor);
    const std::vector<std::string> candidates = self.setup_.completer(before, word);
    if (candidates.empty()) return CC_REFRESH_BEEP;
    const std::string common = CommonStart(candidates);
    std::string addition = common.substr(std::min(word.size(), common.size()));
    // A whole word gets its space, but not a system's name that a connection name goes on from.
    if (candidates.size() == 1 && !candidates.front().ends_with("::")) addition += ' ';
    if (!addition.empty()) {
      el_winsertstr(editline, WideOf(addition).c_str());
      return CC_REFRESH;
    }
    self.ListCandidates(candidates);
    return CC_REDISPLAY;
  }

  // Below the line, in columns as wide as the terminal allows.
  void ListCandidates(const std::vector<std::string>& candidates) const {
    winsize size{};
    const std::size_t columns = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    std::size_t widest = 0;
    for (const std::string& candidate : candidates) widest = std::max(widest, DisplayWidth(PrintableText(candidate)));
    const std::size_t perRow = std::max<std::size_t>(1, columns / (widest + 2));
    std::string text = "\n";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const std::string shown = PrintableText(candidates[i]);
      text += shown;
      const bool rowEnds = (i + 1) % perRow == 0 || i + 1 == candidates.size();
      text += rowEnds ? std::string("\n") : std::string(widest + 2 - DisplayWidth(shown), ' ');
    }
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }

  // Main thread: clear the line being typed (when drawn), print, draw it again.
  void PrintQueued(bool drawn) {
    std::deque<std::string> texts;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      char bytes[64];
      while (read(wake_[0], bytes, sizeof bytes) > 0) {
      }
      texts.swap(queued_);
    }
    if (texts.empty()) return;
    if (drawn) std::fputs(ClearTypedLine().c_str(), stdout);
    for (const std::string& text : texts) std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (drawn) el_set(editline_, EL_REFRESH);
  }

  // Up to the prompt's first row (a long line wraps over several), then clear to the end.
  std::string ClearTypedLine() const {
    winsize size{};
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
    const LineInfoW* line = el_wline(editline_);
    const std::size_t column = DisplayWidth(prompt_) + DisplayWidth(NarrowOf(line->buffer, line->cursor));
    const std::size_t rowsUp = known ? column / size.ws_col : 0;
    return (rowsUp > 0 ? "\x1b[" + std::to_string(rowsUp) + "A" : std::string()) + "\r\x1b[J";
  }

  void Remember(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    HistEvent event;
    history(history_, &event, H_ENTER, line.c_str());
    if (!setup_.historyFile.empty()) AppendToHistoryFile(line);
  }

  // Another shell may have added lines since this one started: the file is read again under
  // the lock, the line added, and the file written back (its last kHistoryLength lines).
  void AppendToHistoryFile(const std::string& line) const {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(setup_.historyFile).parent_path(), ignored);
    // Typed lines may hold addresses: the file is the user's alone.
    const int fd = open(setup_.historyFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX) == 0) {
      History* onDisk = history_init();
      HistEvent event;
      history(onDisk, &event, H_SETSIZE, kHistoryLength);
      history(onDisk, &event, H_LOAD, setup_.historyFile.c_str());
      history(onDisk, &event, H_ENTER, line.c_str());
      history(onDisk, &event, H_SAVE, setup_.historyFile.c_str());
      history_end(onDisk);
      fchmod(fd, S_IRUSR | S_IWUSR);
    }
    close(fd);  // ends the lock
  }

  LineEditorSetup setup_;
  int wake_[2] = {-1, -1};  // written by PrintAbove, drained by PrintQueued
  std::mutex mutex_;
  bool reading_ = false;            // guarded by mutex_
  std::deque<std::string> queued_;  // guarded by mutex_
  // Main thread only:
  EditLine* editline_ = nullptr;
  History* history_ = nullptr;
  std::string prompt_;
  bool cancelled_ = false;
  bool ended_ = false;        // the terminal's input ended
  bool interrupted_ = false;  // an interrupt came while waiting for input
  std::deque<char> pending_;  // read from the terminal, not yet given to the editor
};

}  // namespace

std::unique_ptr<LineEditor> OpenTerminalEditor(LineEditorSetup setup) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return nullptr;
  return std::make_unique<TerminalLineEditor>(std::move(setup));
}

std::string DefaultHistoryFile() {
  namespace fs = std::filesystem;
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return (fs::path(state) / "vcs-host" / "history").string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return (fs::path(home) / ".local" / "state" / "vcs-host" / "history").string();
  return "";
}

}  // namespace vcs_host
