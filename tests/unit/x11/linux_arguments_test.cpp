/*
 * Tests how a Linux command line becomes either one structured result or a one-line error text.
 * Windows-style switches are joined back into a text for ParseHostCommand, xscreensaver options
 * fill a run with its target, geometry and settings lines, and help, version, wallpaper and lock
 * stand apart from both. The tables go through Parse, which supplies the program name, and many
 * then through Parsed, which turns an unexpected error into a test failure. The last two tests
 * read xscreensaver's config file and compare it with the parser and the settings table, so that
 * they cannot drift apart unnoticed.
 */
#include "app/linux_main_arguments.h"
#include "host/host_command.h"
#include "sim/user_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The list is taken by value, so inserting the program name as argv[0] leaves the table's case
// untouched. No null pointer follows the last argument, unlike in main, so the parser has to stop
// at the count.
std::variant<LinuxArguments, std::string> Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "/usr/libexec/xscreensaver/glimmerdash");
  return ParseLinuxArguments(static_cast<int>(arguments.size()), arguments.data());
}

// The reference points into the result passed in, so callers must keep that result in a named
// variable for as long as they use it. On an error the test is marked as failed and a static empty
// value is returned, which lets the remaining checks of the case run.
const LinuxArguments& Parsed(const std::variant<LinuxArguments, std::string>& result) {
  if (const auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
  static const LinuxArguments empty;
  const auto* parsed = std::get_if<LinuxArguments>(&result);
  return parsed ? *parsed : empty;
}

TEST(LinuxArguments, WindowsSwitchesBecomeTheSwitchTextJoinedBySpaces) {
  struct Case {
    std::vector<const char*> arguments;
    std::string switchText;
  };
  // Switches are not judged at this stage: the unknown /x and the lone dash pass through
  // unchanged, and a value stays a separate word, so /p and 4194305 become "/p 4194305".
  const Case cases[] = {
      {{}, ""},
      {{"/s"}, "/s"},
      {{"-s"}, "-s"},
      {{"/p", "4194305"}, "/p 4194305"},
      {{"/c:4194305"}, "/c:4194305"},
      {{"/c"}, "/c"},
      {{"/x", "more"}, "/x more"},
      {{"-"}, "-"},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const LinuxArguments& parsed = Parsed(result);
    EXPECT_FALSE(parsed.xscreensaver) << c.switchText;
    EXPECT_EQ(parsed.switchText, c.switchText);
    const std::string name = "\"/usr/libexec/xscreensaver/glimmerdash\"";
    // Without switches the command line is the quoted program path alone, with no trailing space.
    EXPECT_EQ(parsed.commandLine, c.switchText.empty() ? name : name + " " + c.switchText);
  }
}

TEST(LinuxArguments, XScreensaverConventionsInBothSpellings) {
  struct Case {
    std::vector<const char*> arguments;
    XScreensaverTarget target;
    std::uint32_t windowId;
    bool fps;
  };
  // Asking for the frame rate alone is enough to select an xscreensaver run in a new window. When
  // several targets are given the last one wins: --root followed by --window-id 0X1F ends as
  // window 31. The other targets leave the window id at 0.
  const Case cases[] = {
      {{"--root"}, XScreensaverTarget::Root, 0, false},
      {{"-root"}, XScreensaverTarget::Root, 0, false},
      {{"--window-id", "4194305"}, XScreensaverTarget::WindowId, 4194305, false},
      {{"-window-id", "0x400001"}, XScreensaverTarget::WindowId, 0x400001, false},
      {{"--window"}, XScreensaverTarget::NewWindow, 0, false},
      {{"--fps"}, XScreensaverTarget::NewWindow, 0, true},
      {{"-fps", "-root"}, XScreensaverTarget::Root, 0, true},
      {{"--root", "--window-id", "0X1F"}, XScreensaverTarget::WindowId, 0x1F, false},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const LinuxArguments& parsed = Parsed(result);
    // The optional is dereferenced in the checks below, so a missing run has to end the test here.
    ASSERT_TRUE(parsed.xscreensaver) << c.arguments.front();
    EXPECT_EQ(parsed.xscreensaver->target, c.target) << c.arguments.front();
    EXPECT_EQ(parsed.xscreensaver->windowId, c.windowId) << c.arguments.front();
    EXPECT_EQ(parsed.xscreensaver->showFrameRate, c.fps) << c.arguments.front();
    EXPECT_EQ(parsed.switchText, "");
  }
}

TEST(LinuxArguments, SettingOptionsBecomeSettingsFileLinesInTheirOrder) {
  // The -2 at the end must be consumed as the value of --frame-rate although it begins with a
  // dash. The single-dash -draw-mode yields the same kind of line as the double-dash spellings.
  const auto result = Parse({"--root", "--start-time", "45", "-draw-mode", "1", "--frame-rate", "-2"});
  const LinuxArguments& parsed = Parsed(result);
  ASSERT_TRUE(parsed.xscreensaver);
  EXPECT_EQ(parsed.xscreensaver->settingLines, "StartTime=45\nDrawMode=1\nFrameRate=-2\n");
}

// Read before the switches, wherever they stand; what follows them is not looked at.
TEST(LinuxArguments, HelpAndVersionComeBeforeEverythingAfterThem) {
  struct Case {
    std::vector<const char*> arguments;
    LinuxRequest request;
  };
  // Scanning ends at the first request, so --help hides the missing value of the --window-id after
  // it, and --version before --help prints the version. An error that needs the whole line is not
  // raised either: --root with /s would be refused, but -h wins. Near misses such as /h, -v and
  // -helpme stay ordinary switches and leave the request at Run.
  const Case cases[] = {
      {{"--help"}, LinuxRequest::PrintUsage},
      {{"-help"}, LinuxRequest::PrintUsage},
      {{"-h"}, LinuxRequest::PrintUsage},
      {{"--h"}, LinuxRequest::PrintUsage},
      {{"--version"}, LinuxRequest::PrintVersion},
      {{"-version"}, LinuxRequest::PrintVersion},
      {{"/s", "--help"}, LinuxRequest::PrintUsage},
      {{"--root", "--fps", "--version"}, LinuxRequest::PrintVersion},
      {{"--help", "--window-id"}, LinuxRequest::PrintUsage},
      {{"--version", "--help"}, LinuxRequest::PrintVersion},
      {{"--root", "/s", "-h"}, LinuxRequest::PrintUsage},
      {{"/s"}, LinuxRequest::Run},
      {{"/h"}, LinuxRequest::Run},
      {{"-v"}, LinuxRequest::Run},
      {{"-helpme"}, LinuxRequest::Run},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    EXPECT_EQ(Parsed(result).request, c.request) << c.arguments.back();
  }
}

// A stock hack's command line copied over: xscreensaver's and the X toolkit's
// options are taken wherever they stand; any other word of one dash is a switch,
// of which the first letter counts.
TEST(LinuxArguments, HackCommandLinesCopiedFromOtherHacks) {
  struct Case {
    std::vector<const char*> arguments;
    std::optional<XScreensaverTarget> target;  // none: the switches
    HostCommandKind kind;                        // what the switch text runs, without a target
    std::string display;
  };
  const auto none = std::nullopt;
  // An xscreensaver option such as -delay or -sync selects a new window even without a target
  // option, while -display does not: alone it leaves no target and an empty switch text. The
  // display words are also taken out of that text, so "/p 9 --display host:0.1" still runs in a
  // window. For unknown words the first letter decides: -speed and -size act as s, -count and
  // -cycles as c, and -bogus is rejected.
  const Case cases[] = {
      {{"-delay", "20000"}, XScreensaverTarget::NewWindow, HostCommandKind::ShowPanelDetached, ""},
      {{"--window-id", "7", "-delay", "20000"}, XScreensaverTarget::WindowId, HostCommandKind::ShowPanelDetached, ""},
      {{"-sync"}, XScreensaverTarget::NewWindow, HostCommandKind::ShowPanelDetached, ""},
      {{"-root", "-install", "-noinstall", "-sync", "-no-fps", "-mono", "-pair", "-visual", "default", "-fg",
        "white", "-bg", "black"},
       XScreensaverTarget::Root, HostCommandKind::ShowPanelDetached, ""},
      {{"--visual", "TrueColor", "--fg", "#fff", "--bg", "0", "--delay", "0", "--root"}, XScreensaverTarget::Root,
       HostCommandKind::ShowPanelDetached, ""},
      {{"-display", ":3", "/s"}, none, HostCommandKind::RunFullScreen, ":3"},
      {{"/p", "9", "--display", "host:0.1"}, none, HostCommandKind::RunInWindow, "host:0.1"},
      {{"-display", ":3", "-root"}, XScreensaverTarget::Root, HostCommandKind::ShowPanelDetached, ":3"},
      {{"-display", ":3"}, none, HostCommandKind::ShowPanelDetached, ":3"},
      // Options of other hacks are no options of ours: their first letter is the switch.
      {{"-speed", "2"}, none, HostCommandKind::RunFullScreen, ""},
      {{"-size", "3"}, none, HostCommandKind::RunFullScreen, ""},
      {{"-count", "5"}, none, HostCommandKind::ShowPanel, ""},
      {{"-cycles", "10"}, none, HostCommandKind::ShowPanel, ""},
      {{"-bogus"}, none, HostCommandKind::Reject, ""},
      {{"-x"}, none, HostCommandKind::Reject, ""},
      {{"--/", "s"}, none, HostCommandKind::RunFullScreen, ""},
      {{"--"}, none, HostCommandKind::ShowPanelDetached, ""},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const LinuxArguments& parsed = Parsed(result);
    const std::string label = c.arguments.front() + std::string(" ") + c.arguments.back();
    EXPECT_EQ(parsed.display, c.display) << label;
    // With a target the expected kind is not compared, because the switch text must then be empty.
    // Without one, the text is run through ParseHostCommand to check the mode that it finally
    // selects.
    if (c.target) {
      ASSERT_TRUE(parsed.xscreensaver) << label;
      EXPECT_EQ(parsed.xscreensaver->target, *c.target) << label;
      EXPECT_FALSE(parsed.xscreensaver->showFrameRate) << label;
      // The delay is accepted and checked as a number, but it must not turn into a settings line.
      EXPECT_EQ(parsed.xscreensaver->settingLines, "") << label;
      EXPECT_EQ(parsed.switchText, "") << label;
    } else {
      EXPECT_FALSE(parsed.xscreensaver) << label;
      EXPECT_EQ(ParseHostCommand(parsed.switchText.c_str()).kind, c.kind) << label;
    }
  }
}

// On a screen of 1024 x 768: negative offsets count from the right and bottom edges.
TEST(LinuxArguments, GeometryPlacesTheNewWindow) {
  struct Case {
    std::vector<const char*> arguments;
    XScreensaverTarget target;
    std::uint32_t width, height;
    std::optional<std::pair<std::int32_t, std::int32_t>> corner;  // none: the window manager's choice
  };
  const auto none = std::nullopt;
  // A negative offset is measured between the far edges, so the window's own size counts too. For
  // =320x200-0-5, x is 1024 - 320 - 0 = 704 and y is 768 - 200 - 5 = 563. With +7-9 the default
  // height of 600 applies, and y is 768 - 600 - 9 = 159. The form +-10 still counts from the left
  // edge and gives -10, a corner off the screen.
  const Case cases[] = {
      {{"--window"}, XScreensaverTarget::NewWindow, 800, 600, none},
      {{"-geometry", "640x480"}, XScreensaverTarget::NewWindow, 640, 480, none},
      {{"-geometry", "640x480+10+20"}, XScreensaverTarget::NewWindow, 640, 480, std::pair{10, 20}},
      {{"--geometry", "=320x200-0-5", "--window"}, XScreensaverTarget::NewWindow, 320, 200, std::pair{704, 563}},
      {{"-geometry", "+7-9"}, XScreensaverTarget::NewWindow, 800, 600, std::pair{7, 159}},
      {{"-geometry", "100x50-10+0"}, XScreensaverTarget::NewWindow, 100, 50, std::pair{914, 0}},
      {{"-geometry", "100x50+-10+-20"}, XScreensaverTarget::NewWindow, 100, 50, std::pair{-10, -20}},
      {{"-geometry", "200x100", "-root"}, XScreensaverTarget::Root, 200, 100, none},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const LinuxArguments& parsed = Parsed(result);
    const std::string label = c.arguments.size() > 1 ? c.arguments[1] : c.arguments[0];
    ASSERT_TRUE(parsed.xscreensaver) << label;
    const XScreensaverRun& run = *parsed.xscreensaver;
    EXPECT_EQ(run.target, c.target) << label;
    EXPECT_EQ(run.newWindow.width, c.width) << label;
    EXPECT_EQ(run.newWindow.height, c.height) << label;
    // The screen size first comes in here, so offsets from the right and bottom edges stay
    // unresolved in the parsed run until this call.
    const auto corner = NewWindowCorner(run.newWindow, 1024, 768);
    ASSERT_EQ(corner.has_value(), c.corner.has_value()) << label;
    if (corner) {
      EXPECT_EQ(corner->x, c.corner->first) << label;
      EXPECT_EQ(corner->y, c.corner->second) << label;
    }
  }
}

TEST(LinuxArguments, DeviceAndThreadsGoWithEveryModeAndDefaultToAutoAndOne) {
  struct Case {
    std::vector<const char*> arguments;
    DeviceChoice device;
    int threads;
    std::string switchText;
    bool xscreensaver;
  };
  // When an option is repeated the last value wins, so --threads 64 followed by 2 gives 2. Both
  // options and their values are removed from the switch text wherever they stand: "/p 7 -device
  // soft" leaves "/p 7". They also do not select an xscreensaver run by themselves.
  const Case cases[] = {
      {{"/s"}, DeviceChoice::Auto, 1, "/s", false},
      {{"--device", "gl", "/s"}, DeviceChoice::Gl, 1, "/s", false},
      {{"/p", "7", "-device", "soft"}, DeviceChoice::Soft, 1, "/p 7", false},
      {{"--device", "soft", "--device", "auto", "/c"}, DeviceChoice::Auto, 1, "/c", false},
      {{"--root", "--device", "gl"}, DeviceChoice::Gl, 1, "", true},
      {{"--threads", "4", "/s"}, DeviceChoice::Auto, 4, "/s", false},
      {{"--root", "-threads", "64", "--threads", "2"}, DeviceChoice::Auto, 2, "", true},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const LinuxArguments& parsed = Parsed(result);
    EXPECT_EQ(parsed.device, c.device) << c.switchText;
    EXPECT_EQ(parsed.threads, c.threads) << c.switchText;
    EXPECT_EQ(parsed.switchText, c.switchText);
    EXPECT_EQ(parsed.xscreensaver.has_value(), c.xscreensaver) << c.switchText;
  }
}

TEST(LinuxArguments, TheWindowSystemGoesWithEveryModeAndTheWallpaperStandsAlone) {
  struct Case {
    std::vector<const char*> arguments;
    WindowSystemChoice windowSystem;
    bool wallpaper;
    std::string switchText;
  };
  const Case cases[] = {
      {{"/s"}, WindowSystemChoice::Auto, false, "/s"},
      {{"--window-system", "wayland", "/s"}, WindowSystemChoice::Wayland, false, "/s"},
      {{"/c", "-window-system", "x11"}, WindowSystemChoice::X11, false, "/c"},
      {{"--window-system", "x11", "--window-system", "auto"}, WindowSystemChoice::Auto, false, ""},
      {{"--wallpaper"}, WindowSystemChoice::Auto, true, ""},
      {{"--wallpaper", "--device", "gl", "--window-system", "wayland"}, WindowSystemChoice::Wayland, true, ""},
      {{"--lock"}, WindowSystemChoice::Auto, false, ""},
      {{"-lock", "--device", "soft"}, WindowSystemChoice::Auto, false, ""},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const LinuxArguments& parsed = Parsed(result);
    EXPECT_EQ(parsed.windowSystem, c.windowSystem) << c.arguments.size() << " " << c.switchText;
    EXPECT_EQ(parsed.wallpaper, c.wallpaper) << c.switchText;
    // The table has no column for the lock. The expected value comes from the first argument, so a
    // new case that locks must put --lock or -lock first.
    EXPECT_EQ(parsed.lock, std::string_view(c.arguments.front()).ends_with("lock")) << c.arguments.front();
    EXPECT_EQ(parsed.switchText, c.switchText);
    EXPECT_FALSE(parsed.xscreensaver.has_value());
  }
}

TEST(LinuxArguments, MistakesAreReportedInOneLine) {
  struct Case {
    std::vector<const char*> arguments;
    std::string error;
  };
  // An option that needs a value takes the next word whatever it looks like, which is why
  // --window-id --help complains about the id instead of printing help. Unknown words with two
  // dashes are refused everywhere, whereas unknown words with one dash are refused only once an
  // xscreensaver option is present. Messages repeat the option in the spelling that was typed, and
  // the exclusive modes are refused in either order.
  const Case cases[] = {
      {{"--window-id"}, "--window-id needs a window id"},
      {{"--window-id", "0"}, "\"0\" is no window id (decimal or 0x hex)"},
      {{"--window-id", "12ab"}, "\"12ab\" is no window id (decimal or 0x hex)"},
      {{"--window-id", "0x"}, "\"0x\" is no window id (decimal or 0x hex)"},
      {{"--start-time"}, "--start-time needs a number"},
      {{"--draw-mode", "one"}, "\"one\" is no number for --draw-mode"},
      {{"--root", "/s"}, "\"/s\" cannot be combined with xscreensaver's options"},
      {{"--window-id", "--help"}, "\"--help\" is no window id (decimal or 0x hex)"},
      {{"--device"}, "--device needs soft, gl or auto"},
      {{"--device", "GL", "/s"}, "\"GL\" is no device (soft, gl or auto)"},
      {{"--threads"}, "--threads needs a count of threads"},
      {{"--threads", "0", "/s"}, "\"0\" is no count of threads (1 to 64)"},
      {{"--threads", "65"}, "\"65\" is no count of threads (1 to 64)"},
      {{"--threads", "+2"}, "\"+2\" is no count of threads (1 to 64)"},
      {{"--bogus"}, "\"--bogus\" is no option"},
      {{"/s", "--speed", "2"}, "\"--speed\" is no option"},
      {{"--helpme"}, "\"--helpme\" is no option"},
      {{"--root", "--Window"}, "\"--Window\" is no option"},
      {{"-delay"}, "-delay needs a number"},
      {{"-delay", "fast"}, "\"fast\" is no number for -delay"},
      {{"-delay", "-root"}, "\"-root\" is no number for -delay"},
      {{"-visual"}, "-visual needs a visual"},
      {{"--fg"}, "--fg needs a colour"},
      {{"-bg"}, "-bg needs a colour"},
      {{"-display"}, "-display needs a display name"},
      {{"-display", ""}, "-display needs a display name"},
      {{"-geometry"}, "-geometry needs a geometry"},
      {{"-delay", "100", "/s"}, "\"/s\" cannot be combined with xscreensaver's options"},
      {{"-sync", "-speed", "2"}, "\"-speed\" is no option of this hack"},
      {{"--root", "-count", "5"}, "\"-count\" is no option of this hack"},
      {{"-root", "-s"}, "\"-s\" cannot be combined with xscreensaver's options"},
      {{"--window-system"}, "--window-system needs wayland, x11 or auto"},
      {{"--window-system", "X11", "/s"}, "\"X11\" is no window system (wayland, x11 or auto)"},
      {{"--wallpaper", "/s"}, "--wallpaper is a mode of its own: it cannot be combined with \"/s\""},
      {{"--root", "--wallpaper"}, "--wallpaper is a mode of its own: it cannot be combined with xscreensaver's options"},
      {{"--wallpaper", "--start-time", "5"},
       "--wallpaper is a mode of its own: it cannot be combined with xscreensaver's options"},
      {{"--lock", "/s"}, "--lock is a mode of its own: it cannot be combined with \"/s\""},
      {{"--lock", "--window"}, "--lock is a mode of its own: it cannot be combined with xscreensaver's options"},
      {{"--lock", "--wallpaper"}, "--wallpaper and --lock are modes of their own: one at a time"},
  };
  for (const auto& c : cases) {
    const auto result = Parse(c.arguments);
    const auto* error = std::get_if<std::string>(&result);
    // A case that parses without an error has to stop here, since the checks below dereference the
    // pointer.
    ASSERT_NE(error, nullptr) << c.error;
    EXPECT_EQ(*error, c.error);
    EXPECT_EQ(error->find('\n'), std::string::npos);
  }
}

TEST(WindowGeometry, WhatIsNoGeometry) {
  // The whole text must match, so a trailing blank or extra letters spoil an otherwise valid
  // geometry. A zero width or height is refused, and so is 40000, both as a size and as an offset.
  for (const char* text : {"", "640x", "0x480", "640x0", "40000x480", "640x480+40000+0",
                           "640x480 ", "big", "640x480+1+2junk"}) {
    const auto result = Parse({"-geometry", text});
    const auto* error = std::get_if<std::string>(&result);
    ASSERT_NE(error, nullptr) << '"' << text << '"';
    EXPECT_EQ(*error, "\"" + std::string(text) + "\" is no geometry (WIDTHxHEIGHT+X+Y)");
  }
}

TEST(WindowId, DecimalOrHexWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> id;
  };
  // The largest id is 4294967295; one more must be refused, not wrapped round to 0. Signs and
  // leading blanks are refused as well, even behind the 0x, although the C library's strtoul would
  // accept them.
  const Case cases[] = {
      {"4194305", 4194305u}, {"0x400001", 0x400001u}, {"0XaBcDeF", 0xABCDEFu}, {"4294967295", 0xFFFFFFFFu},
      {"0xFFFFFFFF", 0xFFFFFFFFu}, {"4294967296", std::nullopt}, {"0x100000000", std::nullopt},
      {"", std::nullopt}, {"-5", std::nullopt}, {"0x-5", std::nullopt}, {" 5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseWindowId(c.text), c.id) << c.text;
}

// Every command-line piece that xscreensaver builds from the config file must
// be one this program accepts, with the value it asks for.
TEST(XScreensaverConfig, EveryArgumentItCanPassIsAccepted) {
  std::ifstream file(GLIMMERDASH_XSCREENSAVER_XML);
  ASSERT_TRUE(file) << GLIMMERDASH_XSCREENSAVER_XML;
  std::stringstream content;
  content << file.rdbuf();
  const std::string xml = content.str();

  std::vector<std::string> pieces;
  // The pattern itself contains a parenthesis followed by a quote, which would end a plain raw
  // string, hence the re delimiter. The second group holds the argument text, whichever of the two
  // attributes matched.
  const std::regex attribute(R"re(\b(arg|arg-set)="([^"]*)")re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), attribute); it != std::sregex_iterator(); ++it) {
    pieces.push_back((*it)[2]);
  }
  // If the pattern stopped matching, the loops below would have nothing to check and the test
  // would pass, so a minimum number of pieces is demanded.
  ASSERT_GE(pieces.size(), 6u);

  // A slider's % takes its low and high ends.
  const std::regex slider(R"re(arg="([^"]*)%"[^>]*low="(\d+)"[^>]*high="(\d+)")re");
  std::smatch match;
  // The match refers to characters inside xml, so that string has to outlive it. Only the first
  // slider is found, and excluding > keeps its attributes within one tag; low must come before
  // high.
  ASSERT_TRUE(std::regex_search(xml, match, slider));
  const std::vector<std::string> values{match[2], match[3]};

  for (const std::string& piece : pieces) {
    for (const std::string& value : values) {
      // The window id in front makes each command an xscreensaver run, which the dereference
      // further down relies on.
      std::string command = "--window-id 7 " + piece;
      const auto percent = command.find('%');
      // Only the first % is replaced. A piece without one is simply parsed twice with the same
      // words.
      if (percent != std::string::npos) command.replace(percent, 1, value);
      std::vector<std::string> words;
      std::istringstream split(command);
      for (std::string word; split >> word;) words.push_back(word);
      std::vector<const char*> arguments;
      // The pointers are collected only after all the words are stored, because a growing vector
      // may move its strings and leave earlier pointers dangling.
      for (const auto& word : words) arguments.push_back(word.c_str());
      const auto result = Parse(arguments);
      // The streamed text is evaluated only when the assertion fails, and then the variant holds
      // the error string, so this std::get does not throw on success.
      ASSERT_TRUE(std::holds_alternative<LinuxArguments>(result)) << command << ": " << std::get<std::string>(result);
      const auto& run = *std::get<LinuxArguments>(result).xscreensaver;
      if (piece.starts_with("--start-time")) {
        // The slider's end must arrive unchanged: a low end of 0, for example, has to give the
        // line StartTime=0.
        EXPECT_EQ(run.settingLines, "StartTime=" + value + "\n");
      }
    }
  }
}

// xscreensaver's slider offers the range the saver accepts and starts at its fallback.
TEST(XScreensaverConfig, TheStartTimeSliderSpansTheSettingsRange) {
  std::ifstream file(GLIMMERDASH_XSCREENSAVER_XML);
  ASSERT_TRUE(file) << GLIMMERDASH_XSCREENSAVER_XML;
  std::stringstream content;
  content << file.rdbuf();
  const std::string xml = content.str();
  // The four groups are the option name without its dashes, then low, high and default. They are
  // found only in this order within one tag, so reordering the attributes in the config file
  // breaks the match.
  const std::regex slider(R"re(arg="--([a-z-]+) %"[^>]*low="(\d+)"[^>]*high="(\d+)"[^>]*default="(\d+)")re");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(xml, match, slider));
  // The name from the file is looked up in the same settings table that supplies the limits, so a
  // renamed option shows up here as a null pointer, before the comparisons that dereference it.
  const UserSetting* setting = FindSettingOption(match.str(1));
  ASSERT_NE(setting, nullptr) << match.str(1);
  EXPECT_EQ(setting->key, "StartTime");
  EXPECT_EQ(std::stoi(match.str(2)), setting->least);
  EXPECT_EQ(std::stoi(match.str(3)), setting->most);
  EXPECT_EQ(std::stoi(match.str(4)), setting->fallback);
}

}  // namespace
