/*
 * Feeds settings text through an in-memory storage and checks which numbers the reader stores,
 * then checks the validation and the line helpers beneath it. One table of contents and expected
 * values runs twice, in big reads and in small ones, so that the result can't depend on where a
 * read ends. A repeatable stream of random bytes makes the same comparison without fixed answers.
 * The load test goes one step further, to the values that are validated and derived after reading.
 */
#include <gtest/gtest.h>

#include <string>

#include "fakes/memory_settings_storage.h"
#include "settings/settings_file.h"
#include "settings/settings_line.h"

namespace {

// The defaulted comparison and the stream operator below let EXPECT_EQ compare the three settings
// at once and print both sides when they differ.
struct Values {
  std::int32_t drawMode, startTime, frameRate;
  bool operator==(const Values&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Values& v) {
  return out << "{" << v.drawMode << ", " << v.startTime << ", " << v.frameRate << "}";
}

// Each call starts from a new Settings, so a field that the content doesn't set comes back as its
// default: 0, 30 or 0. The values are taken straight after reading, which is why -7 can appear as
// a start time here.
Values Read(const std::string& content, std::size_t readSize) {
  MemorySettingsStorage storage;
  storage.file = content;
  storage.readSize = readSize;
  Settings settings;
  ReadSettingsFile(settings, storage);
  return {settings.DrawMode, settings.StartTime, settings.FrameRate};
}

// Filler that moves a setting to a chosen offset in its line. A line is cut into pieces of 127
// characters, each matched as a line of its own: after 127 fillers "DrawMode=1" begins the second
// piece and counts, while after 126 the first piece takes the "D" and the second begins with
// "rawMode".
std::string Pad(std::size_t count) { return std::string(count, 'x'); }

// The content is a std::string because it may hold NUL bytes. The case that has them passes its
// length, 25, since construction from a plain literal would stop at the first NUL.
struct ReadCase {
  const char* what;
  std::string content;
  Values expected;
};

// Values are as read, before validation; the settings start at their defaults.
const ReadCase kReadCases[] = {
    {"empty file", "", {0, 30, 0}},
    {"comments only", "//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n//Default:0,30,0\n", {0, 30, 0}},
    {"as saved",
     "//Yuzo_pak's - GlimmerDash Option Datafile\n///////////////////////////////////////////////////\n"
     "DrawMode=1\nStartTime=77\nFrameRate=2\n\n//FrameRate (0 1/30Sec (1 1/15Sec (2 1/10Sec\n\n//Default:0,30,0\n",
     {1, 77, 2}},
    {"CR LF line ends", "DrawMode=1\r\nStartTime=40\r\nFrameRate=2\r\n", {1, 40, 2}},
    {"no line end at the end", "FrameRate=2", {0, 30, 2}},
    {"lower case key", "drawmode=1\n", {1, 30, 0}},
    {"upper case key", "DRAWMODE=1\n", {1, 30, 0}},
    {"key with more after it", "DrawModeX=1\n", {1, 30, 0}},
    {"spaces before the =", "DrawMode   =1\n", {1, 30, 0}},
    {"key cut short", "Draw=1\n", {0, 30, 0}},
    {"space inside the key", "Draw Mode=1\n", {0, 30, 0}},
    {"space before the key", " DrawMode=1\n", {0, 30, 0}},
    {"line starting with =", "=1\n", {0, 30, 0}},
    {"key without =", "DrawMode=1\nDrawMode\n", {1, 30, 0}},
    {"shorter key later", "StartTime=40\nStart=70\n", {0, 40, 0}},
    {"space after the =", "StartTime= 50\n", {0, 50, 0}},
    {"white space after the =", "StartTime=\t\v\f 50\n", {0, 50, 0}},
    {"letters after the number", "StartTime=50abc\n", {0, 50, 0}},
    {"plus sign", "StartTime=+50\n", {0, 50, 0}},
    {"minus sign", "StartTime=-7\n", {0, -7, 0}},
    {"sign without digits", "StartTime=-\n", {0, 0, 0}},
    {"no number", "StartTime=\n", {0, 0, 0}},
    {"text for a number", "FrameRate=abc\n", {0, 30, 0}},
    {"later line wins", "FrameRate=1\nFrameRate=2\n", {0, 30, 2}},
    {"non-ASCII bytes are not folded", "\xC4rawMode=1\nDrawMod\xC5=1\n", {0, 30, 0}},
    {"number wraps past 32 bits", "StartTime=4294967336\n", {0, 40, 0}},
    {"negative number wraps past 32 bits", "StartTime=-4294967336\n", {0, -40, 0}},
    {"just past the largest", "StartTime=2147483648\n", {0, -2147483647 - 1, 0}},
    {"many digits", "StartTime=000000000000000000000000000000000000000000000000000000000000000000035\n", {0, 35, 0}},
    {"128th character starts a piece", Pad(127) + "DrawMode=1\n", {1, 30, 0}},
    {"256th likewise", Pad(254) + "DrawMode=1\n", {1, 30, 0}},
    {"inside a long piece", Pad(126) + "DrawMode=1\n", {0, 30, 0}},
    {"just after a piece began", Pad(128) + "DrawMode=1\n", {0, 30, 0}},
    {"a line end restarts the count", Pad(200) + "\n" + Pad(127) + "StartTime=9\n", {0, 9, 0}},
    {"CR LF across the end of a piece", Pad(126) + "\r\nDrawMode=1\n", {1, 30, 0}},
    {"a lone CR is a character", "StartTime=8\rFrameRate=2\n", {0, 8, 0}},
    {"a byte order mark at the start", "\xEF\xBB\xBF" "DrawMode=1\r\nStartTime=40\r\n", {1, 40, 0}},
    {"pieces counted after the mark", "\xEF\xBB\xBF" + Pad(127) + "DrawMode=1\n", {1, 30, 0}},
    {"only a mark", "\xEF\xBB\xBF", {0, 30, 0}},
    {"a mark later on is part of its line", "StartTime=4\n\xEF\xBB\xBF" "DrawMode=1\n", {0, 4, 0}},
    {"a second mark is part of the first line", "\xEF\xBB\xBF\xEF\xBB\xBF" "DrawMode=1\n", {0, 30, 0}},
    {"the start of a mark is part of the line", "\xEF\xBB" "DrawMode=1\nStartTime=6", {0, 6, 0}},
    {"a cut mark's bytes count in the piece", "\xEF\xBB" + Pad(125) + "DrawMode=1\n", {1, 30, 0}},
    {"NUL bytes are characters", std::string("\0DrawMode=1\nStartTime=6\0\n", 25), {0, 6, 0}},
    // Empty lines up to the read limit, then a setting.
    {"a line that ends at the read limit", std::string(kSettingsReadLimit - 13, '\n') + "StartTime=12\n", {0, 12, 0}},
    {"a line beyond the read limit", std::string(kSettingsReadLimit, '\n') + "StartTime=12\n", {0, 30, 0}},
    {"a line cut by the read limit", std::string(kSettingsReadLimit - 11, '\n') + "StartTime=55\n", {0, 5, 0}},
};

// Numbers keep their low 32 bits: 4294967336 is 2^32 + 40 and reads as 40, and 2147483648 becomes
// the smallest value, written as -2147483647 - 1 because the positive literal doesn't fit an int.
// The read limit counts characters, line ends included. "StartTime=12" with its line end is 13
// long, so it just fits after limit - 13 empty lines; after limit - 11 only "StartTime=5" is left
// of the longer line, which gives 5.
TEST(SettingsReader, ReadsEachFileAsLinesOfAtMost127Characters) {
  for (const ReadCase& c : kReadCases) {
    EXPECT_EQ(Read(c.content, 4096), c.expected) << c.what;
  }
}

// Small reads split what belongs together: a CR from its LF, the three bytes of a mark, a key from
// its number. With 126 fillers before a CR LF, a read of 127 ends on the CR, so the reader has to
// carry that state into the next read.
TEST(SettingsReader, ReadsTheSameWhateverSizeTheReadsHave) {
  for (const ReadCase& c : kReadCases) {
    for (std::size_t readSize : {1u, 2u, 7u, 127u, 128u}) {
      EXPECT_EQ(Read(c.content, readSize), c.expected) << c.what << " in reads of " << readSize;
    }
  }
}

// The storage holds no file at all, which differs from an empty one. The start time is set to 55,
// not left at 30, so that a reader that put the defaults back would be noticed.
TEST(SettingsReader, NoFileLeavesTheSettingsAsTheyWere) {
  MemorySettingsStorage storage;
  Settings settings;
  settings.StartTime = 55;
  ReadSettingsFile(settings, storage);
  EXPECT_EQ(settings.DrawMode, 0);
  EXPECT_EQ(settings.StartTime, 55);
  EXPECT_EQ(settings.FrameRate, 0);
}

TEST(SettingsReader, AnyBytesReadWithoutHarmAndAlikeInAnyReadSize) {
  std::uint32_t state = 1;
  // Unsigned arithmetic wraps, so the sequence is the same on every run and a failing round number
  // is enough to find its bytes again. The shift binds tighter than the mask, which leaves values
  // from 0 to 32767.
  const auto next = [&state] {
    state = state * 214013u + 2531011u;
    return state >> 16 & 0x7FFF;
  };
  // Bytes drawn mostly from the file's own alphabet, so that keys and numbers turn up.
  const std::string alphabet = "DrawModeStartTimeFrameRate=+-0123456789 \t\r\n/\x80\xFF";
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 699, so a round can be empty or hold a line of several 127-character
    // pieces.
    std::string bytes(next() % 700, '\0');
    for (char& byte : bytes) {
      // About one byte in four can take any value; the rest come from the alphabet.
      byte = next() % 4 == 0 ? static_cast<char>(next() & 0xFF) : alphabet[next() % alphabet.size()];
    }
    EXPECT_EQ(Read(bytes, 1), Read(bytes, 4096)) << round;
  }
}

// A value out of range goes back to its default instead of to the nearest limit: start time -7
// gives 30, draw mode 2 and frame rate 3 give 0. The launch interval is 0.9 to 1.5 times the start
// time with fractions dropped, so 5 gives 4 and 7.
TEST(SettingsLoad, ValidatesWhatWasRead) {
  struct Case {
    std::optional<std::string> file;
    Values expected;
    std::int32_t intervalMin, intervalMax;
  };
  const Case cases[] = {
      {std::nullopt, {0, 30, 0}, 27, 45},
      {"StartTime=-7\nDrawMode=2\nFrameRate=3\n", {0, 30, 0}, 27, 45},
      {"StartTime=100\nDrawMode=1\nFrameRate=2\n", {1, 100, 2}, 90, 150},
      {"StartTime=5\n", {0, 5, 0}, 4, 7},
  };
  for (const Case& c : cases) {
    MemorySettingsStorage storage;
    storage.file = c.file;
    Settings settings;
    LoadSettings(settings, storage);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // between its arguments.
    EXPECT_EQ((Values{settings.DrawMode, settings.StartTime, settings.FrameRate}), c.expected);
    EXPECT_EQ(settings.LaunchIntervalMin, c.intervalMin);
    EXPECT_EQ(settings.LaunchIntervalMax, c.intervalMax);
    EXPECT_EQ(settings.RunDrawMode, c.expected.drawMode);
    EXPECT_EQ(settings.RunFrameRate, c.expected.frameRate);
  }
}

// Only the first = separates; later ones belong to the number's text. An empty key still yields
// its number, so it is the key match that makes a line such as "=1" have no effect.
TEST(SettingLine, SplitsAtTheFirstEquals) {
  const SettingLine line = SplitSettingLine("Start=Time=12=3\n");
  EXPECT_EQ(line.keyText, "Start");
  EXPECT_EQ(line.number, 0);  // "Time=12" holds no leading digits
  EXPECT_TRUE(line.hasEquals);
  const SettingLine empty = SplitSettingLine("=42");
  EXPECT_EQ(empty.keyText, "");
  EXPECT_EQ(empty.number, 42);
  EXPECT_FALSE(SplitSettingLine("DrawMode 1\n").hasEquals);
}

// The setting's name has to be a prefix of the line's text, not the other way round. Extra
// characters after it are accepted, but a shortened key or a leading space is not.
TEST(SettingLine, MatchesKeysAsACaseInsensitivePrefix) {
  struct Case {
    const char* keyText;
    bool matches;
  };
  const Case cases[] = {{"FrameRate", true}, {"framerate", true},  {"fRaMeRaTe ", true}, {"FrameRates", true},
                        {"FrameRat", false}, {"", false},          {"Frame Rate", false}, {" FrameRate", false},
                        {"FRAMERATE\xFF", true}, {"FrameRat\xC5", false}};
  for (const Case& c : cases) EXPECT_EQ(MatchSettingKey(c.keyText, "FrameRate"), c.matches) << c.keyText;
  // Only a to z fold: Latin-1's capital and small A with diaeresis stay apart.
  EXPECT_FALSE(MatchSettingKey("\xE4x", "\xC4x"));
  // Bytes above ASCII still match when they are identical, while the x beside them folds.
  EXPECT_TRUE(MatchSettingKey("\xC4x", "\xC4X"));
}

}  // namespace
