// Every key of the editor's key table, sent as each terminal type's terminfo
// entry says that terminal sends it (standard and extended capabilities
// alike), reaches the program as its PC key code. Where an entry names no
// sequence for a key, the xterm form is sent instead.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "common/key_sequences.h"
#include "editor/command_table.h"
#include "tests/e2e/tmux_session.h"

// ncurses last: term.h defines macros named like ordinary words.
#include <ncurses.h>
#include <term.h>

namespace {

using e2e::TmuxSession;

struct PcKey {
  int code, scan, mask;
};

// The keys the main loop binds, and Shift+Tab, which the dialogs read.
std::vector<PcKey> KeyTableKeys() {
  std::vector<int> codes = {kKeyShiftTab};
  for (const Command& c : Commands())
    if (c.key != kNoKey && (c.key < kFirstTypable || c.key > kLastTypable)) codes.push_back(c.key);
  std::vector<PcKey> keys;
  for (int code : codes) {
    bool found = false;
    for (int scan = 1; scan < 140 && !found; ++scan)
      for (int mask : {0, int{kShiftLeft}, int{kShiftCtrl}, int{kShiftAlt}})
        if (PcKeyCode(scan, mask) == code) {
          keys.push_back(PcKey{code, scan, mask});
          found = true;
          break;
        }
    EXPECT_TRUE(found) << code;
  }
  return keys;
}

// The terminfo capabilities that name the key, in the terminal's numbering
// of modifiers (2 Shift, 3 Alt, 5 Ctrl).
std::vector<std::string> CapabilityNames(const PcKey& k) {
  struct Named {
    int scan;
    const char* plain;     // standard capability of the key alone
    const char* extended;  // base of the extended names with a modifier digit
  };
  static const Named kNames[] = {
      {72, "kcuu1", "kUP"}, {80, "kcud1", "kDN"}, {75, "kcub1", "kLFT"}, {77, "kcuf1", "kRIT"},
      {71, "khome", "kHOM"}, {79, "kend", "kEND"}, {73, "kpp", "kPRV"},  {81, "knp", "kNXT"},
      {82, "kich1", "kIC"}, {83, "kdch1", "kDC"}, {14, "kbs", nullptr},  {28, "kent", nullptr},
  };
  std::vector<std::string> names;
  if (k.scan == 15 && k.mask == kShiftLeft) return {"kcbt", "kcbt2"};
  if (k.scan >= 59 && k.scan <= 68) {
    int f = k.scan - 58;
    if (k.mask == 0) return {"kf" + std::to_string(f)};
    if (k.mask == kShiftLeft) return {"kf" + std::to_string(f + 12)};
    if (k.mask == kShiftCtrl) return {"kf" + std::to_string(f + 24)};
    return {};
  }
  for (const Named& n : kNames) {
    if (n.scan != k.scan) continue;
    if (k.mask == 0) names.push_back(n.plain);
    if (n.extended == nullptr) continue;
    int digit = k.mask == kShiftLeft ? 2 : k.mask == kShiftAlt ? 3 : k.mask == kShiftCtrl ? 5 : 0;
    if (digit != 0) names.push_back(n.extended + std::to_string(digit));
    if (k.mask == kShiftLeft) names.push_back(n.extended);
  }
  return names;
}

// The sequences the terminal type sends for the key.
std::vector<std::string> TerminalSends(const PcKey& k) {
  std::vector<std::string> sent;
  for (const std::string& name : CapabilityNames(k)) {
    const char* s = tigetstr(name.c_str());
    if (s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0') sent.push_back(s);
  }
  if (sent.empty()) {
    std::vector<std::string> forms = KeySequences(k.scan, k.mask);
    if (!forms.empty()) sent.push_back(forms.front());
  }
  return sent;
}

std::string ProbeCommand() {
  return e2e::ShellQuote(e2e::BinaryPath("tests/terminal_probe")) + "; echo \"PROBE STATUS $?\"; read _";
}

class TerminfoKeys : public testing::TestWithParam<const char*> {};

TEST_P(TerminfoKeys, EveryKeyOfTheKeyTableGivesItsPcCode) {
  int fd = open("/dev/null", O_WRONLY);
  int error = 0;
  ASSERT_EQ(setupterm(GetParam(), fd, &error), OK) << "no terminfo entry for " << GetParam();
  std::vector<std::pair<PcKey, std::string>> sends;
  for (const PcKey& k : KeyTableKeys())
    for (const std::string& s : TerminalSends(k)) sends.emplace_back(k, s);
  del_curterm(cur_term);
  close(fd);

  TmuxSession tmux;
  ASSERT_TRUE(tmux.Start(ProbeCommand(), {}, GetParam()));
  ASSERT_TRUE(tmux.WaitForText("PROBE READY"));
  int n = 0;
  for (const auto& [key, bytes] : sends) {
    SCOPED_TRACE(testing::PrintToString(bytes) + " for " + std::to_string(key.code));
    tmux.SendBytes(bytes);
    std::string want = "KEY#" + std::to_string(++n) + " " + std::to_string(key.code) + " SHIFT " +
                       std::to_string(key.mask);
    ASSERT_TRUE(tmux.WaitForText(want, 5000)) << tmux.Row(5);
  }
  tmux.SendBytes("\x11");
  ASSERT_TRUE(tmux.WaitForText("PROBE STATUS 0"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoKeys,
                         testing::Values("linux", "screen", "xterm", "xterm-256color", "tmux-256color",
                                         "rxvt-unicode"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string name;
                           for (const char* c = p.param; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
