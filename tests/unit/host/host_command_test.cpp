/*
 * Checks the two stages that turn a command line into a host command. FindSwitchText skips the
 * program name and the blanks behind it, and ParseHostCommand reads the first switch of such a
 * text with its window number. ParseWindowNumber is checked on its own for digits that exceed 32
 * bits.
 */
#include "host/host_command.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_clock.h"
#include "fakes/fake_window_system.h"
#include "host/switch_text.h"

namespace {

using Kind = HostCommandKind;

struct ParseCase {
  const char* text;
  HostCommand expected;
};

TEST(ParseHostCommand, ReadsTheFirstSwitch) {
  // Dashes, slashes and spaces before the letter are skipped in any mix, but a tab is not and
  // leads to Reject. The number's place depends on the letter: p, l and a take it directly or
  // after spaces, c only straight after a colon. Numbers wrap at 2^32, so 4294967797 gives 501.
  const ParseCase cases[] = {
      {"", {Kind::ShowPanelDetached, 0}},
      {"   ", {Kind::ShowPanelDetached, 0}},
      {"/s", {Kind::RunFullScreen, 0}},
      {"-s", {Kind::RunFullScreen, 0}},
      {"s", {Kind::RunFullScreen, 0}},
      {"/S", {Kind::RunFullScreen, 0}},
      {"--/ s", {Kind::RunFullScreen, 0}},
      {"/s /c", {Kind::RunFullScreen, 0}},
      {"/p 500", {Kind::RunInWindow, 500}},
      {"/p500", {Kind::RunInWindow, 500}},
      {"/p   500", {Kind::RunInWindow, 500}},
      {"/P 500", {Kind::RunInWindow, 500}},
      {"/l 500", {Kind::RunInWindow, 500}},
      {"/L500", {Kind::RunInWindow, 500}},
      {"/p:500", {Kind::RunInWindow, 0}},
      {"/p", {Kind::RunInWindow, 0}},
      {"/p 0", {Kind::RunInWindow, 0}},
      {"/p\t500", {Kind::RunInWindow, 0}},  // only spaces come before a number
      {"/p 12abc", {Kind::RunInWindow, 12}},
      {"/p 4294967296", {Kind::RunInWindow, 0}},
      {"/p 4294967797", {Kind::RunInWindow, 501}},
      {"/p 99999999999", {Kind::RunInWindow, 1215752191}},
      {"/c", {Kind::ShowPanel, 0}},
      {"/C", {Kind::ShowPanel, 0}},
      {"/c:500", {Kind::ShowPanel, 500}},
      {"/c:0", {Kind::ShowPanel, 0}},
      {"/c:", {Kind::ShowPanel, 0}},
      {"/c 500", {Kind::ShowPanel, 0}},
      {"/c: 500", {Kind::ShowPanel, 0}},
      {"/c500", {Kind::ShowPanel, 0}},
      {"/a 500", {Kind::ChangePassword, 500}},
      {"/A500", {Kind::ChangePassword, 500}},
      {"/a", {Kind::ChangePassword, 0}},
      {"/x", {Kind::Reject, 0}},
      {"/1", {Kind::Reject, 0}},
      {"/:s", {Kind::Reject, 0}},
      {"/\ts", {Kind::Reject, 0}},
      {"\ts", {Kind::Reject, 0}},
      {"\x80s", {Kind::Reject, 0}},
      {"\xff", {Kind::Reject, 0}},
      {"/\x82\xa0", {Kind::Reject, 0}},
  };
  for (const ParseCase& c : cases) {
    const HostCommand got = ParseHostCommand(c.text);
    EXPECT_EQ(got.kind, c.expected.kind) << "switch text \"" << c.text << "\"";
    EXPECT_EQ(got.windowNumber, c.expected.windowNumber) << "switch text \"" << c.text << "\"";
  }
}

TEST(ParseWindowNumber, TakesLeadingDigitsWrapping) {
  // Reading stops at the first byte that isn't a digit, and signs and blanks aren't skipped:
  // "0x10" yields its leading 0. Larger values keep their low 32 bits, so 4294967306 gives 10.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"", 0},           {"abc", 0},         {" 5", 0},          {"-5", 0},
      {"+5", 0},         {"0x10", 0},        {"12abc", 12},      {"007", 7},
      {"4294967295", 4294967295u},           {"4294967296", 0},  {"4294967306", 10},
      {"18446744073709551617", 1},  // 2^64 + 1
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseWindowNumber(text), expected) << "\"" << text << "\"";
}

struct SwitchTextCase {
  std::string commandLine;
  std::string switchText;
};

TEST(FindSwitchText, SkipsTheProgramNameAndTheBlanksBehindIt) {
  FakeClock clock;
  FakeWindowSystem windows(clock);
  // A quoted name ends at its closing quote, even with the switch right behind it. An unquoted one
  // ends at the first blank or control byte.
  const SwitchTextCase cases[] = {
      {"", ""},
      {"saver.scr", ""},
      {"saver.scr /s", "/s"},
      {"saver.scr \t /s", "/s"},
      {"saver.scr\t/s", "/s"},
      {"saver.scr\x01/s", "/s"},  // a name ends at any byte of 0x20 or less
      {"\"C:\\My Savers\\saver.scr\" /p 500", "/p 500"},
      {"\"C:\\My Savers\\saver.scr\"/s", "/s"},
      {"\"\" /s", "/s"},
      {"\"saver.scr /s", ""},  // an unterminated quote takes the whole line
      {" /s", "/s"},  // no name at all: only the blanks go
      {"\t\t/c", "/c"},
      {"saver.scr    ", ""},
      {"\xe3\x83\x86.scr /s", "/s"},  // bytes from 0x80 belong to the name
  };
  for (const SwitchTextCase& c : cases) {
    // Wrapping the result in std::string makes the check compare the characters.
    EXPECT_EQ(std::string(FindSwitchText(c.commandLine.c_str(), windows)), c.switchText)
        << "command line \"" << c.commandLine << "\"";
  }
}

TEST(FindSwitchText, StepsByTheCodePagesCharacters) {
  FakeClock clock;
  FakeWindowSystem windows(clock);
  // 0x81 leads a double-byte character in code page 932: the quote behind it
  // is its trail byte, not the name's end, so the quote never closes.
  const std::string quoted = "\"ab\x81\" /s";
  // Here the space is taken as the trail byte. The name runs on through the switch and leaves
  // nothing.
  const std::string unquoted = "ab\x81 /s";
  EXPECT_EQ(std::string(FindSwitchText(quoted.c_str(), windows)), "");
  EXPECT_EQ(std::string(FindSwitchText(unquoted.c_str(), windows)), "");

  // Without code page 932 the byte 0x81 stands alone, so the quote and the space end the names
  // again.
  windows.codePage932 = false;
  EXPECT_EQ(std::string(FindSwitchText(quoted.c_str(), windows)), "/s");
  EXPECT_EQ(std::string(FindSwitchText(unquoted.c_str(), windows)), "/s");
}

}  // namespace
