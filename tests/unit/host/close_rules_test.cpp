/*
 * Sends single messages to a saver window and checks what comes of each: the answer, a posted
 * close, default handling, a hidden pointer. OpenSaver builds a fresh host over fakes and creates
 * the window, Observe turns one message into an Outcome, and ExpectRows walks a table of them. The
 * rows of a table share one window, so a row must leave the state in which the next one is judged.
 * Later tests send the close itself, and a scripted password dialog has to be queued before the
 * close that may open it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/password_hook.h"
#include "host_harness.h"

namespace {

constexpr WindowHandle kSaver = 0x500;
constexpr WindowHandle kControlPanel = 0x600;

// Win9x and Win9xWithPassword both set onWindows9x; the second also loads the password hook, which
// is what makes a full-screen close ask first.
enum class Family { Nt, Win9x, Win9xWithPassword };

// Used for failure texts only. The return after the switch serves a value outside the enumerators.
std::string FamilyName(Family family) {
  switch (family) {
    case Family::Nt:
      return "NT";
    case Family::Win9x:
      return "9x";
    case Family::Win9xWithPassword:
      return "9x with password";
  }
  return "";
}

// A saver window created outside RunSaver's loop, so that each message's
// handling can be watched on its own.
struct OpenSaver : HostHarness {
  // The family, the password hook and the preview flag are all settled before kCreate is sent, so
  // creation already runs under the state being tested.
  OpenSaver(Family family, bool preview) {
    SaverHost& state = host.state();
    if (family != Family::Nt) {
      windows.UseWindows9x();
      // Set by hand because HostMain, which derives this flag from the platform, is not run here.
      state.onWindows9x = 1;
    }
    if (family == Family::Win9xWithPassword) {
      windows.UsePassword();
      LoadPasswordHook(state, windows);
    }
    state.previewMode = preview ? 1 : 0;
    // Present in both modes, but only a preview has it as its parent.
    windows.AddWindow(kControlPanel, {.clientRect = {0, 0, 152, 112}});
    windows.AddWindow(kSaver, {.className = "WindowsScreenSaverClass",
                               .parent = preview ? kControlPanel : kNoWindow,
                               .clientRect = {0, 0, 152, 112},
                               .procedure = &host.saverWindowProc()});
    windows.SendMessage(kSaver, msg::kCreate, 0, 0);
  }
};

// Tables fill this by position, so a change in the order of the three flags would silently swap
// their meaning.
struct Outcome {
  std::intptr_t result;
  bool closeRequested;
  bool toDefault;
  bool pointerHidden;
};

// Compares counters before and after the one message, so that traffic from earlier rows does not
// count. A key in full screen raises the number of posted closes by one, which makes
// closeRequested true. Only posted closes are seen this way, not sent ones, and toDefault looks
// only at the message under test.
Outcome Observe(FakeWindowSystem& windows, std::uint32_t message, std::uintptr_t wParam) {
  const std::int32_t closes = windows.CountPosted(msg::kClose);
  const std::int32_t defaults = windows.CountDefaultHandled(message);
  const std::int32_t hides = windows.cursorHides;
  const std::intptr_t result = windows.SendMessage(kSaver, message, wParam, 0);
  return {result, windows.CountPosted(msg::kClose) > closes, windows.CountDefaultHandled(message) > defaults,
          windows.cursorHides > hides};
}

struct Row {
  const char* name;
  std::uint32_t message;
  std::uintptr_t wParam;
  Outcome expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch. A close that a row posts
// stays in the queue, because nothing here dispatches it, so the window outlives the whole table.
void ExpectRows(FakeWindowSystem& windows, const std::vector<Row>& rows, const std::string& context) {
  for (const Row& row : rows) {
    const Outcome got = Observe(windows, row.message, row.wParam);
    const std::string where = context + ": " + row.name;
    EXPECT_EQ(got.result, row.expected.result) << where;
    EXPECT_EQ(got.closeRequested, row.expected.closeRequested) << where;
    EXPECT_EQ(got.toDefault, row.expected.toDefault) << where;
    EXPECT_EQ(got.pointerHidden, row.expected.pointerHidden) << where;
  }
}

// result, close requested, default handling, pointer hidden
const std::vector<Row> kFullScreenRunning = {
    {"key", msg::kKeyDown, 0x41, {0, true, true, false}},
    {"system key", msg::kSysKeyDown, 0x12, {0, true, true, false}},
    {"left button", msg::kLButtonDown, 1, {0, true, true, false}},
    {"right button", msg::kRButtonDown, 2, {0, true, true, false}},
    {"middle button", msg::kMButtonDown, 16, {0, true, true, false}},
    {"mouse move", msg::kMouseMove, 0, {0, false, false, false}},
    {"key release", msg::kKeyUp, 0x41, {0, false, true, false}},
    {"button release", msg::kLButtonUp, 0, {0, false, true, false}},
    {"double click", msg::kLButtonDblClk, 1, {0, false, true, false}},
    {"activation lost", msg::kActivateApp, 0, {0, true, true, false}},
    {"activation gained", msg::kActivateApp, 1, {0, false, true, false}},
    {"critical resume", msg::kPower, 3, {0, true, true, false}},
    {"other power event", msg::kPower, 1, {0, false, true, false}},
    {"power broadcast", msg::kPowerBroadcast, 0, {0, true, true, false}},
    {"power broadcast resume", msg::kPowerBroadcast, 7, {0, true, true, false}},
    {"set cursor", msg::kSetCursor, 0, {1, false, false, true}},
    {"shown", msg::kShowWindow, 1, {0, false, true, true}},
    {"hidden", msg::kShowWindow, 0, {0, false, true, false}},
    {"next window", msg::kSysCommand, 0xF040, {0, false, false, false}},
    {"previous window", msg::kSysCommand, 0xF050, {0, false, false, false}},
    {"screen save", msg::kSysCommand, 0xF140, {0, false, false, false}},
    {"key menu", msg::kSysCommand, 0xF100, {0, false, true, false}},
    {"set text", msg::kSetText, 0, {0, false, false, false}},
    {"paint", msg::kPaint, 0, {0, false, true, true}},
    {"help", msg::kHelp, 0, {0, false, true, false}},
    {"context menu", msg::kContextMenu, 0, {0, false, true, false}},
};

// Input that would close a full-screen saver goes to default handling here, and so do the system
// commands that full screen swallows. Mouse moves and set text are swallowed in both modes. Help
// and context menu are answered with 1, as they are passed to the parent instead.
const std::vector<Row> kPreview = {
    {"key", msg::kKeyDown, 0x41, {0, false, true, false}},
    {"system key", msg::kSysKeyDown, 0x12, {0, false, true, false}},
    {"left button", msg::kLButtonDown, 1, {0, false, true, false}},
    {"right button", msg::kRButtonDown, 2, {0, false, true, false}},
    {"middle button", msg::kMButtonDown, 16, {0, false, true, false}},
    {"mouse move", msg::kMouseMove, 0, {0, false, false, false}},
    {"activation lost", msg::kActivateApp, 0, {0, false, true, false}},
    {"critical resume", msg::kPower, 3, {0, false, true, false}},
    {"power broadcast", msg::kPowerBroadcast, 0, {0, false, true, false}},
    {"set cursor", msg::kSetCursor, 0, {0, false, true, false}},
    {"shown", msg::kShowWindow, 1, {0, false, true, false}},
    {"next window", msg::kSysCommand, 0xF040, {0, false, true, false}},
    {"screen save", msg::kSysCommand, 0xF140, {0, false, true, false}},
    {"set text", msg::kSetText, 0, {0, false, false, false}},
    {"paint", msg::kPaint, 0, {0, false, true, false}},
    {"help", msg::kHelp, 0, {1, false, false, false}},
    {"context menu", msg::kContextMenu, 0, {1, false, false, false}},
};

// Once the close is granted and before the window is gone.
const std::vector<Row> kClosing = {
    {"timer", msg::kTimer, 0x7FFF, {0, false, false, false}},
    {"key", msg::kKeyDown, 0x41, {0, false, true, false}},
    {"left button", msg::kLButtonDown, 1, {0, false, true, false}},
    {"mouse move", msg::kMouseMove, 0, {0, false, true, false}},
    {"activation lost", msg::kActivateApp, 0, {0, false, true, false}},
    {"power broadcast", msg::kPowerBroadcast, 0, {0, false, true, false}},
    {"set cursor", msg::kSetCursor, 0, {0, false, true, false}},
    {"paint", msg::kPaint, 0, {0, false, true, false}},
    {"screen save", msg::kSysCommand, 0xF140, {0, false, false, false}},
    {"set text", msg::kSetText, 0, {0, false, false, false}},
};

// While the password dialog is open.
const std::vector<Row> kVerifying = {
    {"key", msg::kKeyDown, 0x41, {0, false, true, false}},
    {"system key", msg::kSysKeyDown, 0x12, {0, false, true, false}},
    {"left button", msg::kLButtonDown, 1, {0, false, true, false}},
    {"right button", msg::kRButtonDown, 2, {0, false, true, false}},
    {"middle button", msg::kMButtonDown, 16, {0, false, true, false}},
    {"mouse move", msg::kMouseMove, 0, {0, false, false, false}},
    {"activation lost", msg::kActivateApp, 0, {0, false, true, false}},
    {"critical resume", msg::kPower, 3, {0, false, true, false}},
    {"power broadcast", msg::kPowerBroadcast, 0, {0, false, true, false}},
    {"set cursor", msg::kSetCursor, 0, {0, false, true, false}},
    {"shown", msg::kShowWindow, 1, {0, false, true, false}},
    {"close", msg::kClose, 0, {0, false, false, false}},
    {"screen save", msg::kSysCommand, 0xF140, {0, false, false, false}},
    {"set text", msg::kSetText, 0, {0, false, false, false}},
};

// One table serves all three families: the family matters only once the close itself arrives. The
// rows merely post closes, which is why no password has been checked and the window is still alive
// at the end, even with a password set.
TEST(CloseRules, FullScreenRunningInEveryFamily) {
  for (const Family family : {Family::Nt, Family::Win9x, Family::Win9xWithPassword}) {
    OpenSaver saver(family, false);
    ExpectRows(saver.windows, kFullScreenRunning, "full screen, " + FamilyName(family));
    EXPECT_TRUE(saver.windows.passwordChecks.empty());
    EXPECT_TRUE(saver.windows.IsAlive(kSaver));
    EXPECT_TRUE(saver.windows.externalMessages.empty());
  }
}

TEST(CloseRules, PreviewNeverClosesOnInputNorHidesThePointer) {
  for (const Family family : {Family::Nt, Family::Win9x}) {
    OpenSaver saver(family, true);
    // Checked before the table runs, since the rows compare counts around their own message and
    // would miss a pointer hidden during creation.
    EXPECT_EQ(saver.windows.cursorHides, 0);
    ExpectRows(saver.windows, kPreview, "preview, " + FamilyName(family));
    EXPECT_TRUE(saver.windows.IsAlive(kSaver));
  }
}

// The preview posts both messages on with wParam replaced by the parent's handle and lParam
// untouched: help sent with wParam 0 arrives with kControlPanel, and the menu's own kSaver is
// replaced as well.
TEST(CloseRules, PreviewHandsHelpToItsParent) {
  OpenSaver saver(Family::Nt, true);
  saver.windows.SendMessage(kSaver, msg::kHelp, 0, 0x1234);
  saver.windows.SendMessage(kSaver, msg::kContextMenu, kSaver, 0x00200010);
  // Has to be an ASSERT, since the two elements are read by index below. The exact count also
  // shows that creation posted nothing.
  ASSERT_EQ(saver.windows.posted.size(), 2u);
  const Message& help = saver.windows.posted[0];
  EXPECT_EQ(help.window, kControlPanel);
  EXPECT_EQ(help.message, msg::kHelp);
  EXPECT_EQ(help.wParam, kControlPanel);
  EXPECT_EQ(help.lParam, 0x1234);
  const Message& menu = saver.windows.posted[1];
  EXPECT_EQ(menu.message, msg::kContextMenu);
  EXPECT_EQ(menu.wParam, kControlPanel);
  EXPECT_EQ(menu.lParam, 0x00200010);

  // Without a parent the message is swallowed all the same.
  saver.windows.windows[kSaver].parent = 0x999;
  // 0x999 was never added as a window, so the handle is not null but names nothing. The answer
  // stays 1 and the count stays at the two messages posted above.
  EXPECT_EQ(saver.windows.SendMessage(kSaver, msg::kHelp, 0, 0), 1);
  EXPECT_EQ(saver.windows.posted.size(), 2u);
}

// On Windows it is the default handling of this message that changes a title, so the saver answers
// 0 and keeps the message from getting there.
TEST(CloseRules, SetTextNeverChangesTheTitle) {
  for (const bool preview : {false, true}) {
    OpenSaver saver(Family::Nt, preview);
    saver.windows.windows[kSaver].title = "Screen Saver";
    EXPECT_EQ(saver.windows.SendMessage(kSaver, msg::kSetText, 0, 0), 0);
    EXPECT_EQ(saver.windows.windows[kSaver].title, "Screen Saver");
    EXPECT_EQ(saver.windows.CountDefaultHandled(msg::kSetText), 0);
  }
}

// Windows' 1 ms timer gives the processor up at each tick; where the thread
// sleeps until the timer is due, a yield would only wake it once more.
TEST(CloseRules, ATimerTickYieldsOnlyWhereTheTimerTicksEachPeriod) {
  // The clock stands still after creation, so no frame is due and the sleep that follows a frame
  // cannot mix in. What remains is the yield, a sleep of 0, or nothing at all where the thread
  // waits for its timers.
  for (bool waits : {false, true}) {
    OpenSaver saver(Family::Nt, false);
    saver.windows.waitsUntilTimersAreDue = waits;
    saver.clock.sleeps.clear();
    saver.windows.SendMessage(kSaver, msg::kTimer, 0x7FFF, 0);
    EXPECT_EQ(saver.clock.sleeps, waits ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{0}) << waits;
  }
}

// A second passes before the timer row so that a frame is overdue: frames() at 0 then shows that
// closing held it back, not that none was due. The empty sleep list shows that the yield is
// skipped as well.
TEST(CloseRules, ClosingAnswersTimersWithoutFramesAndSkipsTheRules) {
  OpenSaver saver(Family::Win9x, false);
  // Set by hand to hold a state that otherwise lasts only from the grant until the window is
  // destroyed.
  saver.host.state().closeAllowed = 1;
  saver.clock.now += 1000;
  saver.clock.sleeps.clear();
  ExpectRows(saver.windows, kClosing, "closing");
  EXPECT_EQ(saver.frames(), 0);
  EXPECT_TRUE(saver.clock.sleeps.empty());
}

// The table runs inside the dialog: the scripted step is called while the outer kClose is still
// being handled, which is the only time verifyingPassword is 1. The dialog then ends with 0, a
// refusal, so the flag drops back and the window survives.
TEST(CloseRules, VerifyingIgnoresInputAndRefusesFurtherCloses) {
  OpenSaver saver(Family::Win9xWithPassword, false);
  bool ran = false;
  saver.windows.passwordDialogs.push_back({{{0, [&] {
                                             EXPECT_EQ(saver.host.state().verifyingPassword, 1);
                                             ExpectRows(saver.windows, kVerifying, "verifying");
                                             ran = true;
                                           }}},
                                           0});
  EXPECT_EQ(saver.windows.SendMessage(kSaver, msg::kClose, 0, 0), 0);
  // Without this check the test would pass even if the step, and with it the whole table, had
  // never run.
  EXPECT_TRUE(ran);
  EXPECT_EQ(saver.windows.passwordChecks.size(), 1u);  // the close inside opened no second dialog
  EXPECT_EQ(saver.host.state().verifyingPassword, 0);
  EXPECT_TRUE(saver.windows.IsAlive(kSaver));
}

// The last three fields are what must hold after one close: whether the window is gone, the value
// left in closeAllowed, and how many password dialogs were opened.
struct CloseCase {
  Family family;
  bool preview;
  std::int32_t dialogResult;  // used only with a password
  bool destroyed;
  std::int32_t closeAllowed;
  std::size_t dialogs;
};

// The dialog's result is kept as it is: 5 leaves closeAllowed at 5, not 1, and 0 refuses the
// close. Without a password a full-screen saver of the Windows 9x family grants itself 1. On NT,
// and in a preview, the window is destroyed while closeAllowed stays 0, so that field alone does
// not tell whether a close went through.
TEST(CloseRules, CloseRequestByFamilyAndMode) {
  const CloseCase cases[] = {
      {Family::Nt, false, 0, true, 0, 0},
      {Family::Win9x, false, 0, true, 1, 0},
      {Family::Win9xWithPassword, false, 0, false, 0, 1},
      {Family::Win9xWithPassword, false, 1, true, 1, 1},
      {Family::Win9xWithPassword, false, 5, true, 5, 1},
      {Family::Nt, true, 0, true, 0, 0},
      {Family::Win9x, true, 0, true, 0, 0},
  };
  for (const CloseCase& c : cases) {
    OpenSaver saver(c.family, c.preview);
    // Queued even where no dialog may open; passwordChecks then tells whether it was used.
    saver.windows.passwordDialogs.push_back({{}, c.dialogResult});
    const std::string where = FamilyName(c.family) + (c.preview ? ", preview" : ", full screen") + ", dialog " +
                              std::to_string(c.dialogResult);
    const std::int32_t hides = saver.windows.cursorHides;
    EXPECT_EQ(saver.windows.SendMessage(kSaver, msg::kClose, 0, 0), 0) << where;
    EXPECT_EQ(saver.windows.IsAlive(kSaver), !c.destroyed) << where;
    EXPECT_EQ(saver.host.state().closeAllowed, c.closeAllowed) << where;
    EXPECT_EQ(saver.windows.passwordChecks.size(), c.dialogs) << where;
    // A refused close hides the pointer again, which the dialog may have shown.
    EXPECT_EQ(saver.windows.cursorHides > hides, c.dialogs == 1 && c.dialogResult == 0) << where;
  }
}

// Asks for the password without closing: the answer is the dialog's own result, here 3, or 1 at
// once when there is no password. On NT the same number is an ordinary message and goes to default
// handling.
TEST(CloseRules, PasswordRequestMessageByFamily) {
  struct Case {
    Family family;
    std::intptr_t result;
    bool toDefault;
  };
  const Case cases[] = {{Family::Nt, 0, true}, {Family::Win9x, 1, false}, {Family::Win9xWithPassword, 3, false}};
  for (const Case& c : cases) {
    OpenSaver saver(c.family, false);
    saver.windows.passwordDialogs.push_back({{}, 3});
    const Outcome got = Observe(saver.windows, msg::kApp, 0);
    EXPECT_EQ(got.result, c.result) << FamilyName(c.family);
    EXPECT_EQ(got.toDefault, c.toDefault) << FamilyName(c.family);
  }
}

// The answer depends on the password, 0 without and 1 with one, but the close is posted in each
// case. That includes the preview, which input never closes.
TEST(CloseRules, QueryCancelAutoPlayRequestsACloseOnTheWindows9xFamily) {
  struct Case {
    Family family;
    bool preview;
    std::intptr_t result;
  };
  const Case cases[] = {{Family::Win9x, false, 0}, {Family::Win9xWithPassword, false, 1}, {Family::Win9x, true, 0}};
  for (const Case& c : cases) {
    OpenSaver saver(c.family, c.preview);
    // A registered message gets its number at run time, so the test registers the name and puts
    // the number into the state for the host to compare with.
    const std::uint32_t autoPlay = saver.windows.RegisterWindowMessage("QueryCancelAutoPlay");
    saver.host.state().autoPlayQueryMessage = autoPlay;
    const Outcome got = Observe(saver.windows, autoPlay, 0);
    const std::string where = FamilyName(c.family) + (c.preview ? ", preview" : "");
    EXPECT_EQ(got.result, c.result) << where;
    EXPECT_TRUE(got.closeRequested) << where;
    EXPECT_FALSE(got.toDefault) << where;
  }
  // Outside the family nothing is registered and the message is an ordinary one.
  OpenSaver nt(Family::Nt, false);
  const Outcome got = Observe(nt.windows, 0xC000, 0);
  EXPECT_FALSE(got.closeRequested);
  EXPECT_TRUE(got.toDefault);
}

// dialogShown speaks of the second close; the first one opens its dialog in each case.
struct DebounceCase {
  std::uint32_t dialogEnd;
  std::uint32_t msAfterDialog;
  bool dialogShown;
};

// The limit is exclusive: 199 ms after the dialog's end a close is still refused unasked, at 200
// ms it opens a dialog again. Both dialogs answer 0, so the window has to survive either way.
TEST(CloseRules, CloseWithin200msOfTheDialogsEndIsRefusedWithoutADialog) {
  const DebounceCase cases[] = {
      {10000, 0, false}, {10000, 199, false}, {10000, 200, true}, {10000, 5000, true},
      {0xFFFFFFF0u, 150, false},  // the tick count wraps during the 200 ms
      {0xFFFFFFF0u, 200, true},
  };
  for (const DebounceCase& c : cases) {
    OpenSaver saver(Family::Win9xWithPassword, false);
    // A long dialog: the 200 ms must count from its end, not its start.
    saver.clock.now = c.dialogEnd - 500;
    // Moves the clock while the dialog is open. In the first case it opens at 9500 and ends at
    // 10000; counted from the start, a close at 10000 would seem 500 ms late and open a dialog.
    saver.windows.passwordDialogs.push_back({{{0, [&] { saver.clock.now = c.dialogEnd; }}}, 0});
    saver.windows.passwordDialogs.push_back({{}, 0});
    saver.windows.SendMessage(kSaver, msg::kClose, 0, 0);
    // The second close is measured from this tick, so with a wrong value the checks below would
    // mean nothing.
    ASSERT_EQ(saver.host.state().lastVerifyTick, c.dialogEnd);

    // Unsigned addition wraps: 0xFFFFFFF0 + 150 gives 134. The elapsed time must be an unsigned
    // difference too, 134 - 0xFFFFFFF0 = 150, whereas comparing the ticks themselves would go
    // wrong here.
    saver.clock.now = c.dialogEnd + c.msAfterDialog;
    EXPECT_EQ(saver.windows.SendMessage(kSaver, msg::kClose, 0, 0), 0);
    EXPECT_EQ(saver.windows.passwordChecks.size(), c.dialogShown ? 2u : 1u)
        << c.msAfterDialog << " ms after a dialog that ended at " << c.dialogEnd;
    EXPECT_TRUE(saver.windows.IsAlive(kSaver));
  }
}

}  // namespace
