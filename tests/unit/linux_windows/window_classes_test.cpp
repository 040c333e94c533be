/*
 * Checks the table of window classes and registered message names, and the stepping through UTF-8
 * text. Both tables keep the first entry for a name: a second class is refused, a second message
 * gets the first number back.
 */
#include "platform/linux_windows/window_classes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowClasses, ANameIsRegisteredOnceAndKeepsItsProcedure) {
  WindowClasses classes;
  std::string name = "Saver";
  WindowClass first;
  first.className = name;
  first.style = 8;
  EXPECT_TRUE(classes.Register(first));
  WindowClass again = first;
  // A different style shows which registration Find returns afterwards: 8 means the first was
  // kept.
  again.style = 1;
  EXPECT_FALSE(classes.Register(again));
  name = "changed";  // the caller's text may go; the class keeps its own
  const WindowClass* found = classes.Find("Saver");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->style, 8u);
  EXPECT_EQ(found->className, "Saver");
  EXPECT_EQ(classes.Find("Other"), nullptr);
}

TEST(WindowClasses, RegisteredMessagesAreNumberedFromC000AndStayTheSame) {
  WindowClasses classes;
  const std::uint32_t first = classes.RegisterMessage("QueryCancelAutoPlay");
  const std::uint32_t second = classes.RegisterMessage("Another");
  EXPECT_EQ(first, 0xC000u);
  EXPECT_EQ(second, 0xC001u);
  EXPECT_EQ(classes.RegisterMessage("QueryCancelAutoPlay"), first);
}

TEST(NextUtf8Character, StepsOverWholeCharacters) {
  struct Case {
    const char* text;
    std::ptrdiff_t step;
  };
  // The trailing x shows that the step ends with the character. Empty text steps 0, so a caller
  // never passes the terminator.
  const Case cases[] = {
      {"a", 1}, {"\xC3\xA9x", 2}, {"\xE3\x81\x82x", 3}, {"\xF0\x9F\x98\x80x", 4}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NextUtf8Character(c.text) - c.text, c.step) << c.text;
}

}  // namespace
