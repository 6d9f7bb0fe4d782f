// The shell as a person meets it: the program under a pseudo-terminal, keys typed into it and
// its screen output read back. Every step waits for output it expects (bounded), never for a
// fixed time.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPatience{20};  // for a loaded machine; passing runs take far less

// One run of the shell under a pty, killed at the end if it did not leave.
class PtyShell {
 public:
  PtyShell(const fs::path& stateHome, const std::string& extraArguments) {
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 200;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ > 0) fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (pid_ == 0) {
      setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);  // names are typed as UTF-8 characters
      unsetenv("VCS_TRACE");
      const std::string command = std::string("exec ") + VCS_HOST_BINARY + " --module " + VCS_MODULE_PATH + " " +
                                  extraArguments + " shell";
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyShell() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Writes the keys while reading what the shell echoes: a long line would otherwise fill the
  // terminal's buffers both ways and stall both sides.
  void Type(const std::string& keys) {
    std::size_t written = 0;
    const Clock::time_point end = Clock::now() + kPatience;
    while (written < keys.size() && Clock::now() < end) {
      pollfd fd{master_, POLLOUT | POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      if ((fd.revents & POLLIN) != 0) ReadSome(0);
      if ((fd.revents & POLLOUT) == 0) continue;
      const std::size_t chunk = std::min<std::size_t>(keys.size() - written, 512);
      const ssize_t put = write(master_, keys.data() + written, chunk);
      if (put > 0) written += static_cast<std::size_t>(put);
    }
    ASSERT_EQ(written, keys.size());
  }

  // Reads until text shows up after what earlier waits consumed; false after kPatience.
  bool WaitFor(const std::string& text) {
    const Clock::time_point end = Clock::now() + kPatience;
    for (;;) {
      const std::size_t at = screen_.find(text, consumed_);
      if (at != std::string::npos) {
        consumed_ = at + text.size();
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
  }

  // The exit status once the program left (-1 if it did not within kPatience).
  int Exit() {
    const Clock::time_point end = Clock::now() + kPatience;
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      ReadSome(50);
    }
    return -1;
  }

  // Everything printed since the last wait.
  std::string Unread() const { return screen_.substr(consumed_); }
  const std::string& Screen() const { return screen_; }

 private:
  bool ReadSome(int milliseconds) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got < 0 && errno == EAGAIN) return true;
    if (got <= 0) return false;
    screen_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string screen_;
  std::size_t consumed_ = 0;
};

class ShellPtyTest : public testing::Test {
 protected:
  void SetUp() override {
    state_ = fs::temp_directory_path() / ("vcs_host_pty_" + std::to_string(getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(state_);
    fs::create_directories(state_);
  }
  void TearDown() override { fs::remove_all(state_); }

  fs::path Plant() const { return fs::path(VCS_HOST_FIXTURES) / "unicode_plant.json"; }

  fs::path state_;
};

TEST_F(ShellPtyTest, HistoryIsKeptAcrossSessionsAndRecalledWithTheUpKey) {
  {
    PtyShell shell(state_, "--flap-period 0");
    ASSERT_TRUE(shell.WaitFor("vcs> "));
    shell.Type("read PLANT1::CONVEYOR_PLC\r");
    ASSERT_TRUE(shell.WaitFor("read: 0x00000000 S_OK, 1 row")) << shell.Screen();
    ASSERT_TRUE(shell.WaitFor("vcs> "));
    shell.Type("quit\r");
    EXPECT_EQ(shell.Exit(), 0) << shell.Screen();
  }
  EXPECT_TRUE(fs::exists(state_ / "vcs-host" / "history"));
  PtyShell shell(state_, "--flap-period 0");
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("\x1b[A\x1b[A\r");  // two lines back: the read before the quit
  ASSERT_TRUE(shell.WaitFor("PLANT1::CONVEYOR_PLC  0x00000000 S_OK")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("\x04");  // Ctrl-D on an empty line ends the shell
  EXPECT_EQ(shell.Exit(), 0) << shell.Screen();
}

TEST_F(ShellPtyTest, TabCompletesAConnectionNameAndNotificationsLeaveTheTypedLineIntact) {
  PtyShell shell(state_, "--flap-period 100");
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("subscribe PLANT1::WELD_ROBOT\r");
  ASSERT_TRUE(shell.WaitFor("notifications follow as they come"));
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("status PLANT1::PRE");
  ASSERT_TRUE(shell.WaitFor("status PLANT1::PRE"));
  // Two status changes arrive while the line is half typed: each is printed above it, and the
  // line is drawn again after it.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(shell.WaitFor("notification: ")) << shell.Screen();
    ASSERT_TRUE(shell.WaitFor("PLANT1::WELD_ROBOT"));
    ASSERT_TRUE(shell.WaitFor("vcs> status PLANT1::PRE")) << shell.Unread();
  }
  shell.Type("\t");
  ASSERT_TRUE(shell.WaitFor("SS_PLC")) << shell.Unread();
  shell.Type("\r");
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("PLANT1::PRESS_PLC")) << shell.Screen();
  shell.Type("quit\r");
  EXPECT_EQ(shell.Exit(), 0) << shell.Screen();
}

TEST_F(ShellPtyTest, CtrlCCancelsTheLineOrStopsWaitingAndTheShellGoesOn) {
  PtyShell shell(state_, "--flap-period 0 --timeout 60000");
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("read PLANT1::NOT_SENT");
  ASSERT_TRUE(shell.WaitFor("NOT_SENT"));
  shell.Type("\x03");
  ASSERT_TRUE(shell.WaitFor("^C")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("vcs> ")) << shell.Screen();
  shell.Type("fault read late delay=30000\r");
  ASSERT_TRUE(shell.WaitFor("will answer after 30000 ms"));
  shell.Type("read PLANT1::PRESS_PLC\r");
  ASSERT_TRUE(shell.WaitFor("read: still waiting for the module (Ctrl-C stops waiting)")) << shell.Screen();
  shell.Type("\x03");
  ASSERT_TRUE(shell.WaitFor("read: stopped waiting after")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("plant\r");
  ASSERT_TRUE(shell.WaitFor("connections in 3 systems")) << shell.Screen();
  EXPECT_EQ(shell.Screen().find("NOT_SENT: "), std::string::npos);  // the cancelled line was not carried out
  shell.Type("quit\r");
  // The module still holds the request: the program leaves without unloading it, and says so.
  EXPECT_EQ(shell.Exit(), 1);
  EXPECT_NE(shell.Screen().find("leaving without unloading the module"), std::string::npos);
}

// A line as long as 600 names (10 KB, typed in one go like a paste) is edited and carried out,
// and one past the script limit is refused with a message; the shell goes on after both.
TEST_F(ShellPtyTest, LongLinesAreCarriedOutOrRefusedAndTheShellGoesOn) {
  PtyShell shell(state_, "--flap-period 0");
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  std::string line = "status";
  for (int i = 0; i < 600; ++i) line += " PLANT1::PRESS_PLC";
  ASSERT_GT(line.size(), 10'000u);
  shell.Type(line + "\r");
  // The module reads a connection named several times once.
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Unread().substr(shell.Unread().size() - 3000);
  ASSERT_TRUE(shell.WaitFor("note: 600 item(s) asked for")) << shell.Unread();
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("read PLANT1::PRESS_PLC # " + std::string(64 * 1024, 'x') + "\r");
  ASSERT_TRUE(shell.WaitFor("longer than 65536 bytes")) << shell.Unread().substr(0, 2000);
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("status PLANT1::PRESS_PLC\r");
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Unread();
  shell.Type("quit\r");
  EXPECT_EQ(shell.Exit(), 0);
}

// Names in any script are typed, edited and completed as characters: a backspace takes a
// whole character, and Tab completes after a system name with an umlaut.
TEST_F(ShellPtyTest, NonAsciiNamesAreTypedEditedAndCompleted) {
  PtyShell shell(state_, "--plant " + Plant().string());
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("status 工場::溶接X\x7f\r");  // the backspace takes the X
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("工場::溶接")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("status 工場::溶接\x7f\x7f溶接\r");  // two characters taken back, six bytes
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("read HALLE_Ä::P\t");
  ASSERT_TRUE(shell.WaitFor("UMPE_SÜD")) << shell.Unread();
  shell.Type("\r");
  ASSERT_TRUE(shell.WaitFor("read: 0x00000000 S_OK, 1 row")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("HALLE_Ä::PUMPE_SÜD")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("status HALLE_Ä::\t");  // two candidates: both listed
  ASSERT_TRUE(shell.WaitFor("HALLE_Ä::ÖFEN_PLC")) << shell.Unread();
  shell.Type("Ö\t\r");
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("HALLE_Ä::ÖFEN_PLC")) << shell.Screen();
  shell.Type("quit\r");
  EXPECT_EQ(shell.Exit(), 0);
  EXPECT_EQ(shell.Screen().find("NAME_NOT_RESOLVED"), std::string::npos) << shell.Screen();
}

// Ctrl-R finds an earlier line by a part of it; two shells at once both keep their lines.
TEST_F(ShellPtyTest, HistoryIsSearchedAndTwoShellsBothKeepTheirLines) {
  {
    PtyShell first(state_, "--flap-period 0");
    PtyShell second(state_, "--flap-period 0");
    ASSERT_TRUE(first.WaitFor("vcs> "));
    ASSERT_TRUE(second.WaitFor("vcs> "));
    first.Type("status PLANT1::PRESS_PLC\r");
    ASSERT_TRUE(first.WaitFor("status: 0x00000000 S_OK, 1 row"));
    second.Type("read PLANT2::OVEN_PLC\r");
    ASSERT_TRUE(second.WaitFor("read: 0x00000000 S_OK, 1 row"));
    first.Type("plant\r");
    ASSERT_TRUE(first.WaitFor("connections in 3 systems"));
    first.Type("quit\r");
    second.Type("quit\r");
    EXPECT_EQ(first.Exit(), 0);
    EXPECT_EQ(second.Exit(), 0);
  }
  std::ifstream file(state_ / "vcs-host" / "history");
  const std::string history((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const std::string line : {"PRESS_PLC", "OVEN_PLC", "plant"}) {
    EXPECT_NE(history.find(line), std::string::npos) << line << " in\n" << history;
  }
  PtyShell shell(state_, "--flap-period 0");
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("\x12OVEN");  // Ctrl-R, then a part of the line
  ASSERT_TRUE(shell.WaitFor("read PLANT2::OVEN_PLC")) << shell.Unread();
  shell.Type("\r");
  shell.Type("\r");  // the found line is accepted, then carried out
  ASSERT_TRUE(shell.WaitFor("read: 0x00000000 S_OK, 1 row")) << shell.Screen();
  ASSERT_TRUE(shell.WaitFor("PLANT2::OVEN_PLC")) << shell.Screen();
  shell.Type("quit\r");
  EXPECT_EQ(shell.Exit(), 0);
}

TEST_F(ShellPtyTest, WatchRedrawsItsTableAsNotificationsArriveAndLeavesWithQOrCtrlC) {
  PtyShell shell(state_, "--flap-period 100");
  ASSERT_TRUE(shell.WaitFor("vcs> "));
  shell.Type("watch PLANT1::*\r");
  ASSERT_TRUE(shell.WaitFor("\x1b[?1049h")) << shell.Screen();  // its own screen
  ASSERT_TRUE(shell.WaitFor("NAME                    STATUS")) << shell.Unread();
  // The weld robot flaps: the table is drawn again each time statuses arrive (and only then).
  for (int redraw = 0; redraw < 3; ++redraw) {
    ASSERT_TRUE(shell.WaitFor("\x1b[H\x1b[2Jwatch: 4 connections, ")) << shell.Unread();
    ASSERT_TRUE(shell.WaitFor("PLANT1::WELD_ROBOT")) << shell.Unread();
  }
  shell.Type("q");
  ASSERT_TRUE(shell.WaitFor("\x1b[?1049l")) << shell.Unread();
  ASSERT_TRUE(shell.WaitFor(" in 4 connections")) << shell.Unread();
  const std::string leaving = shell.Screen().substr(0, shell.Screen().rfind(" in 4 connections"));
  const std::size_t counted = std::stoul(leaving.substr(leaving.rfind("watch: ") + 7));
  EXPECT_GE(counted, 1u) << "the changes seen are counted";
  ASSERT_TRUE(shell.WaitFor("vcs> ")) << shell.Unread();

  shell.Type("watch PLANT1::WELD_ROBOT\r");
  ASSERT_TRUE(shell.WaitFor("watch: 1 connection, ")) << shell.Unread();
  shell.Type("\x03");
  ASSERT_TRUE(shell.WaitFor("\x1b[?1049l")) << shell.Unread();
  ASSERT_TRUE(shell.WaitFor("vcs> ")) << shell.Unread();
  // The terminal is the editor's again: what is typed shows and runs.
  shell.Type("status PLANT1::PRESS_PLC\r");
  ASSERT_TRUE(shell.WaitFor("status: 0x00000000 S_OK, 1 row")) << shell.Unread();
  shell.Type("quit\r");
  EXPECT_EQ(shell.Exit(), 0) << shell.Unread();
}

}  // namespace
