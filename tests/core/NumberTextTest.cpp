/*
 * Tests the text forms of numbers. numberText writes up to fifteen significant digits, in fixed or
 * E form. numberFromText reads them back and throws EConvertError with a fixed message on anything
 * else. integerFromText, integerText and spinValue do the same for the 32-bit signed range.
 * readableNumber trims a value to the digits that matter for display, and exactNumberText gives
 * the fewest digits from 15 to 17 that read back exactly. Reading and writing both use the
 * NumberFormat's decimal separator, so text reads back only in the format it was written in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LadError.h"
#include "NumberText.h"

// The cases show where the form switches. 0.0001 stays fixed but 0.00001 becomes 1E-5, and
// 999999999999999 stays fixed while 1e15 becomes 1E15. Trailing zeros go, so 3.0 writes as 3, and
// negative zero loses its sign. 0.1 + 0.2 rounds at fifteen digits to 0.3.
TEST(NumberText, WritesFifteenSignificantDigitsFixedOrScientific) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, "0.5"},
      {1.0 / 3.0, "0.333333333333333"},
      {0.0001, "0.0001"},
      {0.000123, "0.000123"},
      {0.00001, "1E-5"},
      {0.0000123, "1.23E-5"},
      {1200, "1200"},
      {1e15, "1E15"},
      {999999999999999.0, "999999999999999"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "0"},
      {3.0, "3"},
      {1234567890123.125, "1234567890123.13"},  // exact tie rounds away from zero
      {-1234567890123.125, "-1234567890123.13"},
      {0.649324127200233, "0.649324127200233"},
      {-0.163376446562287, "-0.163376446562287"},
      {0.00875230963726542, "0.00875230963726542"},
      {0.1 + 0.2, "0.3"},
      {9.9999999999999999e14, "1E15"},
      {1.5e300, "1.5E300"},
      {-2.5e-300, "-2.5E-300"},
  };
  // NumberFormat{} is the default format, whose separator is the point, as the comma cases below
  // show by contrast.
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value, NumberFormat{}), c.text) << c.text;
}

// Reading accepts more than writing produces: surrounding spaces, a plus sign, leading zeros, a
// point with no digits on one side and a lower-case exponent. An underflow such as 1e-400 reads as
// zero instead of failing.
TEST(NumberText, ReadsTheNumberTextForm) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"0.5", 0.5},    {" 0.5 ", 0.5}, {"-2.5", -2.5},
      {"+3", 3},       {"1e3", 1000},  {"1E-5", 1e-5},
      {"2.", 2},       {".25", 0.25},  {"-0.294350809", -0.294350809},
      {"1e-400", 0.0}, {"007", 7},     {"1.5e+2", 150},
  };
  for (const auto& c : cases) EXPECT_EQ(numberFromText(c.text, NumberFormat{}), c.value) << c.text;
}

// Overflow such as 1e400 is refused, unlike underflow. Spaces around the digits are trimmed but
// tabs are refused, as are a lone space, thousands separators, hex, inf and nan. The message
// quotes the text exactly as given.
TEST(NumberText, RefusesEverythingElseWithTheConversionMessage) {
  for (const char* text : {"", " ", "\t1", "1\t", "1,000", "1,5", "abc", "1e", "e5", "--1", "+-1",
                           "1e400", "-1e400", ".", "1.2.3", "0x10", "inf", "nan", "1 2"}) {
    try {
      numberFromText(text, NumberFormat{});
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

// With a comma format the point is no longer a separator, so "0.6" is refused. With the default
// format the comma is refused in the same way.
TEST(NumberText, TheFormatGivesTheDecimalSeparator) {
  const NumberFormat comma{","};
  EXPECT_EQ(numberText(0.5, comma), "0,5");
  EXPECT_EQ(numberText(1.23e-5, comma), "1,23E-5");
  EXPECT_EQ(numberFromText("0,25", comma), 0.25);
  EXPECT_THROW(numberFromText("0.6", comma), EConvertError);
  EXPECT_EQ(numberText(0.5, NumberFormat{}), "0.5");
  EXPECT_THROW(numberFromText("0,25", NumberFormat{}), EConvertError);
}

// integerFromText accepts exactly the 32-bit signed range, so 2147483648 is refused, along with
// decimals and exponents. spinValue never throws: it gives 0 for text that is not a number or does
// not fit.
TEST(NumberText, Integers) {
  EXPECT_EQ(integerFromText("42"), 42);
  EXPECT_EQ(integerFromText("-7"), -7);
  EXPECT_EQ(integerFromText(" 8 "), 8);
  EXPECT_EQ(integerFromText("2147483647"), 2147483647);
  for (const char* text : {"", "x", "1.5", "2147483648", "+-1", "-", "1e3"}) {
    try {
      integerFromText(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
  EXPECT_EQ(integerText(-12), "-12");
  EXPECT_EQ(spinValue("8"), 8);
  EXPECT_EQ(spinValue("eight"), 0);
  EXPECT_EQ(spinValue("99999999999"), 0);
}

// The exact form: the fewest digits from 15 to 17 that read back as the value itself.
// Numbers for reading: noise past the digits that matter goes, nothing gets an exponent, and
// the separator is the format's.
TEST(NumberText, ReadableFormKeepsTheDigitsThatMatter) {
  // 0.100000000000001 loses its noise to 0.1, and 0.216666666666667 keeps six significant digits
  // as 0.216667. 7.45897934310261e-7 and 1e20 are written out in full with no exponent.
  const std::pair<double, const char*> cases[] = {
      {0.100000000000001, "0.1"},
      {0.216666666666667, "0.216667"},
      {7.45897934310261e-7, "0.000000745898"},
      {-0.003486104, "-0.0034861"},
      {1234.0, "1234"},
      {1e20, "100000000000000000000"},
      {5.1, "5.1"},
      {-0.0, "0"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(readableNumber(value, NumberFormat{}), text) << value;
  }
  EXPECT_EQ(readableNumber(0.216666666666667, NumberFormat{","}), "0,216667");
  // The third argument sets the count of significant digits, so 3 gives 0.217.
  EXPECT_EQ(readableNumber(0.216666666666667, NumberFormat{}, 3), "0.217");
  // NaN has no digits and is written as n/a.
  EXPECT_EQ(readableNumber(std::nan(""), NumberFormat{}), "n/a");
}

// Each case must match its text and also read back bit for bit. 0.1 needs only fifteen digits, 1/3
// needs sixteen and 0.30000000000000004 seventeen. 1234567890123.125 keeps its last digit here,
// where the fifteen-digit form rounds it to .13.
TEST(NumberText, ExactFormReadsBackAsTheValue) {
  const NumberFormat dot;
  const std::pair<double, const char*> cases[] = {
      {0.1, "0.1"},
      {0.30000000000000004, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E308"},
      {-std::numeric_limits<double>::max(), "-1.7976931348623157E308"},
      {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
      {1234567890123.125, "1234567890123.125"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(exactNumberText(value, dot), text);
    EXPECT_EQ(numberFromText(exactNumberText(value, dot), dot), value) << text;
  }
  // Where 15 digits suffice the exact form is the usual one.
  for (const double value : {0.5, 1e-5, 1e15, -2.5, 0.069911099}) {
    EXPECT_EQ(exactNumberText(value, dot), numberText(value, dot));
  }
}
