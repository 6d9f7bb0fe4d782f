// The shell's line editor on a POSIX terminal, on libedit's readline interface. libedit is
// taken rather than GNU readline for its licence: the program is linked with the library, and
// libedit's BSD licence puts no terms on the program, where readline's GPL would cover it and
// every package built from it.
//
// The editor runs in libedit's callback mode inside a poll over the terminal, the interrupt
// descriptor and a wake pipe, all on the main thread: other threads only queue text and wake
// it, so the terminal is written by one thread at a time. The editor reads the terminal's
// bytes through this file (rl_getc_function), so that Ctrl-C and end of input are seen the
// same way whichever mode the terminal is in when they come.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <algorithm>
#include <filesystem>
#include <mutex>

#include <editline/readline.h>

#include "tools/vcs_host/interrupt_signal.h"
#include "tools/vcs_host/line_editor.h"
#include "tools/vcs_host/printable_text.h"

namespace vcs_host {

namespace {

constexpr int kHistoryLength = 1000;
volatile sig_atomic_t g_resized = 0;  // set by the handler of SIGWINCH
constexpr char kCtrlC = 0x03;

class TerminalLineEditor;
TerminalLineEditor* g_editor = nullptr;  // the one editor libedit's plain callbacks reach

class TerminalLineEditor final : public LineEditor {
 public:
  explicit TerminalLineEditor(LineEditorSetup setup) : setup_(std::move(setup)) {
    if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    for (int fd : wake_) {
      if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);  // a full pipe already wakes
    }
    g_editor = this;
    rl_readline_name = "vcs-host";
    rl_catch_signals = 0;  // Ctrl-C is the shell's (interrupt_signal)
    rl_attempted_completion_function = &TerminalLineEditor::Complete;
    rl_getc_function = &TerminalLineEditor::NextByte;
    rl_basic_word_break_characters = " \t";
    using_history();
    stifle_history(kHistoryLength);
    if (!setup_.historyFile.empty()) read_history(setup_.historyFile.c_str());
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
    g_editor = nullptr;
    for (int fd : wake_) {
      if (fd >= 0) close(fd);
    }
  }

  Result ReadLine(const std::string& prompt, std::string* line) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reading_ = true;
    }
    done_ = false;
    prompt_ = prompt;
    rl_callback_handler_install(prompt.c_str(), &TerminalLineEditor::OnLine);
    Result result = Result::kLine;
    while (!done_) {
      result = FeedEditor();
      if (result != Result::kLine || done_) break;
      pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wake_[0], POLLIN, 0}, {InterruptDescriptor(), POLLIN, 0}};
      if (poll(fds, 3, -1) < 0) continue;  // a signal: look again
      if (fds[2].revents != 0 && TakeInterrupt()) {
        result = Cancel();
        break;
      }
      if (fds[1].revents != 0) {
        if (g_resized != 0) {
          g_resized = 0;
          rl_resize_terminal();
        }
        PrintQueued();
      }
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadTerminal()) {
        std::fputs("\n", stdout);  // end of input (Ctrl-D typed before the editor took the terminal)
        result = Result::kEnd;
        break;
      }
    }
    rl_callback_handler_remove();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      reading_ = false;
    }
    PrintQueued();
    if (result != Result::kLine) return result;
    if (!got_) return Result::kEnd;
    *line = line_;
    Remember(line_);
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
  static void OnLine(char* text) {
    TerminalLineEditor& self = *g_editor;
    self.done_ = true;
    self.got_ = text != nullptr;
    self.line_ = text != nullptr ? text : "";
    std::free(text);
    if (!self.got_) std::fputs("\n", stdout);  // Ctrl-D leaves the prompt's row
  }

  // Hands the bytes read so far to the editor, one call at a time, until a line is done or a
  // Ctrl-C comes among them.
  Result FeedEditor() {
    while (!pending_.empty() && !done_) {
      if (pending_.front() == kCtrlC) {
        pending_.pop_front();
        return Cancel();
      }
      rl_callback_read_char();
    }
    return Result::kLine;
  }

  // The typed text stays visible on its row; the next prompt starts empty.
  Result Cancel() {
    rl_replace_line("", 0);
    std::fputs("^C\n", stdout);
    std::fflush(stdout);
    TakeInterrupt();  // a Ctrl-C that came as a byte and as a signal counts once
    return Result::kCancelled;
  }

  // false at the end of input.
  bool ReadTerminal() {
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0) return true;  // interrupted: poll again
    pending_.insert(pending_.end(), bytes, bytes + got);
    return got > 0;
  }

  // The editor's source of bytes; it may ask for more within a key sequence.
  static int NextByte(FILE*) {
    TerminalLineEditor& self = *g_editor;
    while (self.pending_.empty()) {
      if (!self.ReadTerminal()) return EOF;
    }
    const unsigned char byte = static_cast<unsigned char>(self.pending_.front());
    self.pending_.pop_front();
    return byte;
  }

  static char** Complete(const char* word, int start, int) {
    rl_attempted_completion_over = 1;  // no file names when nothing fits
    TerminalLineEditor& self = *g_editor;
    self.candidates_.clear();
    if (self.setup_.completer) self.candidates_ = self.setup_.completer(std::string(rl_line_buffer, start), word);
    self.next_ = 0;
    return rl_completion_matches(word, &TerminalLineEditor::NextCandidate);
  }

  static char* NextCandidate(const char*, int) {
    TerminalLineEditor& self = *g_editor;
    if (self.next_ >= self.candidates_.size()) return nullptr;
    return strdup(self.candidates_[self.next_++].c_str());
  }

  // Main thread, while a line is read: clear the prompt's row, print, draw the line again.
  void PrintQueued() {
    std::deque<std::string> texts;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      char bytes[64];
      while (read(wake_[0], bytes, sizeof bytes) > 0) {
      }
      texts.swap(queued_);
    }
    if (texts.empty()) return;
    const bool drawn = !done_;
    if (drawn) std::fputs(ClearTypedLine().c_str(), stdout);
    for (const std::string& text : texts) std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    if (drawn) rl_forced_update_display();
  }

  // Up to the prompt's first row (a long line wraps over several), then clear to the end.
  std::string ClearTypedLine() const {
    winsize size{};
    const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
    const std::size_t point = rl_line_buffer != nullptr ? std::min<std::size_t>(rl_point, std::strlen(rl_line_buffer)) : 0;
    const std::size_t column = DisplayWidth(prompt_) + (rl_line_buffer ? DisplayWidth(std::string(rl_line_buffer, point)) : 0);
    const std::size_t rowsUp = known ? column / size.ws_col : 0;
    return (rowsUp > 0 ? "\x1b[" + std::to_string(rowsUp) + "A" : std::string()) + "\r\x1b[J";
  }

  void Remember(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    add_history(line.c_str());
    if (setup_.historyFile.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(setup_.historyFile).parent_path(), ignored);
    write_history(setup_.historyFile.c_str());
    chmod(setup_.historyFile.c_str(), S_IRUSR | S_IWUSR);  // typed lines may hold addresses
  }

  LineEditorSetup setup_;
  int wake_[2] = {-1, -1};  // written by PrintAbove, drained by PrintQueued
  std::mutex mutex_;
  bool reading_ = false;              // guarded by mutex_
  std::deque<std::string> queued_;    // guarded by mutex_
  // Main thread only:
  std::string prompt_;
  bool done_ = false;
  bool got_ = false;
  std::string line_;
  std::vector<std::string> candidates_;
  std::size_t next_ = 0;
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
