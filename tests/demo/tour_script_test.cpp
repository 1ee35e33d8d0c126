// Reading tour files: the steps as written, and every malformed line named
// by its number.
#include "client/ui/tour/tour_script.h"

#include <gtest/gtest.h>

namespace {

using qel::tour::parse_tour;

TEST(TourScript, ReadsStepsWithQuotedWords) {
  const auto steps = parse_tour(
      "# a comment\n"
      "\n"
      "first  wait 10s window MainFrame_Window\r\n"
      "\tsay\ttype \"hello world\"\n"
      "link second \"orvane://x|a b\" --flag \"say \\\"hi\\\"\" \"\"\n"
      "count wait 250 items W list 12\n"
      "move drag W 300 30 -60 40\n"
      "roll wheel W list -3\n",
      "t");
  ASSERT_EQ(6u, steps.size());
  // Negative numbers stay plain strings here; the step keeps its arguments as written, without
  // their quotes.
  EXPECT_EQ((std::vector<std::string>{"W", "list", "-3"}), steps[5].args);
  EXPECT_EQ((std::vector<std::string>{"W", "300", "30", "-60", "40"}), steps[4].args);
  EXPECT_EQ(3, steps[0].line);
  EXPECT_EQ("first", steps[0].name);
  EXPECT_EQ("wait", steps[0].action);
  EXPECT_EQ((std::vector<std::string>{"10s", "window", "MainFrame_Window"}), steps[0].args);
  EXPECT_EQ((std::vector<std::string>{"hello world"}), steps[1].args);
  // text() leaves out the step's name, joins action and arguments with one space where the file
  // had a tab, and puts the quotes back around a word that holds a space.
  EXPECT_EQ("type \"hello world\"", steps[1].text());
  // Inside quotes a bar and a space belong to the word, \" stands for a quote, and "" gives an
  // empty fourth argument instead of vanishing.
  EXPECT_EQ((std::vector<std::string>{"orvane://x|a b", "--flag", "say \"hi\"", ""}), steps[2].args);
  // Limits come back in milliseconds: 10s is 10000, 250ms stays 250.
  EXPECT_EQ(std::chrono::milliseconds(10000), qel::tour::parse_limit("10s"));
  EXPECT_EQ(std::chrono::milliseconds(250), qel::tour::parse_limit("250ms"));
}

TEST(TourScript, NamesTheLineOfEachMalformedStep) {
  // Pairs of a malformed line and the start of the message it must give.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"lonely", "t:2: a step needs a name and an action"},
      {"a fly W", "t:2: unknown action \"fly\""},
      {"a click W", "t:2: wrong number of arguments for click"},
      {"a wait 5s", "t:2: wrong number of arguments for wait"},
      {"a wait soon window W", "t:2: not a time: \"soon\""},
      {"a wait -5 window W", "t:2: not a time: \"-5\""},
      {"a wait 5h window W", "t:2: not a time: \"5h\""},
      {"a wait 5s smell W", "t:2: unknown condition \"smell\""},
      {"a wait 5s items W list", "t:2: wrong number of arguments for wait items"},
      {"a wait 5s items W list many", "t:2: not a count: \"many\""},
      {"a type \"unclosed", "t:2: a quote is not closed"},
      {"a shot extra", "t:2: wrong number of arguments for shot"},
      {"a tray poke", "t:2: tray takes click, double or right"},
      {"a drag W 300 30 40", "t:2: wrong number of arguments for drag"},
      {"a drag W 300 30 forty 25", "t:2: not a distance: \"forty\""},
      {"a drag W 300 - 40 25", "t:2: not a distance: \"-\""},
      {"a drag W 300 30 40 999999", "t:2: not a distance: \"999999\""},
      {"a wait 1s answered now", "t:2: wrong number of arguments for wait answered"},
      {"a rclick W 300", "t:2: wrong number of arguments for rclick"},
      {"a rclick W 300 top", "t:2: not a distance: \"top\""},
      {"a point W", "t:2: wrong number of arguments for point"},
      {"a click W c 10", "t:2: click takes a point as two numbers"},
      {"a click W c -20 down", "t:2: not a distance: \"down\""},
      {"a wait 5s size W 801", "t:2: wrong number of arguments for wait size"},
      {"a wait 5s size W wide 539", "t:2: not a distance: \"wide\""},
      {"a wheel W list", "t:2: wrong number of arguments for wheel"},
      {"a wheel W list lots", "t:2: not a distance: \"lots\""},
  };
  for (const auto& [line, says] : cases) {
    try {
      parse_tour("ok shot\n" + line + "\n", "t");
      ADD_FAILURE() << line << " was accepted";
    } catch (const std::exception& e) {
      // Position 0 means the message starts with the text; more may follow it.
      EXPECT_EQ(0u, std::string(e.what()).find(says)) << line << ": " << e.what();
    }
  }
}

}  // namespace
