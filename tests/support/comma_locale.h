// A user locale that writes "," as the decimal point, for tests of number
// texts that must not follow the user's locale.
//
// use_comma_decimal_locale builds a locale "xx_XX" (decimal point ",", "."
// between digit groups) with localedef into the test's folder, points
// LOCPATH at it and sets LC_ALL, so std::locale("") and setlocale(LC_ALL, "")
// give it. False when the machine cannot build one (the test then skips).
//
// Thread safety: changes the environment; call it before other threads run.
#pragma once

namespace qel_test {

bool use_comma_decimal_locale();

}  // namespace qel_test
