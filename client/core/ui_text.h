// qel::ui_text: the table of the user interface's texts, and the switch that
// turns it to English.
//
// Windows and views never hold a user-visible literal: they read the table's
// entry by its number at the time of use, so the language chosen at start-up
// reaches every window. The table starts in Chinese; qel::use_english_texts()
// replaces the entries that have an English text (entry 87 has none and stays).
// Two entries are form bodies the web-API client sends (upload_category_query,
// upload_activity_query); entry 70 is read as a narrow (UTF-8) text and entry
// 76 as a number.
//
// This header and its library depend on nothing else of the user interface, so
// lower rooms may read the table.
//
// Thread safety: any thread may read the table at any time. The switch is meant
// for start-up; a reader racing with it sees either language, never a mix
// within one entry.
#pragma once

#include <cstddef>
#include <string>

namespace qel {

class ui_text_table {
 public:
  static constexpr std::size_t size = 107;
  static constexpr int chinese = 1;
  static constexpr int english = 2;

  // Entries read by the web-API client.
  static constexpr std::size_t upload_category_query = 86;
  static constexpr std::size_t upload_activity_query = 87;

  // The entry's text in the current language. Throws std::out_of_range for an
  // index outside the table.
  const wchar_t* operator[](std::size_t index) const;

  // The entry's text in the current language as UTF-8 (entry 70 is used so).
  std::string narrow(std::size_t index) const;

  // The entry read as a decimal number (entry 76: the number of leading
  // characters the main frame drops from a control's text).
  int number(std::size_t index) const;

  // The current language: chinese (at start) or english.
  int language() const;

  // The word after a message count above one: entry 101 in Chinese,
  // " messages, " in English.
  const wchar_t* plural_word() const;
};

extern const ui_text_table ui_text;

// Switches the table to its English texts for the rest of the run.
void use_english_texts();

}  // namespace qel
