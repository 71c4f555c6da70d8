/*
 * Checks how a barcode type, its data and the phone's options become the settings handed to zint.
 * The main test builds settings from a table and compares their text dump, so one comparison
 * covers the symbology number, the rewritten data and the option fields together. Small helpers
 * fill just the options that concern one symbology and leave the others at their defaults.
 * Separate tests cover the type names, the error for an unsupported type and the splitting of
 * add-on digits, which the EAN-13 rows of the table also pass through.
 */
#include "mobile_label_editor/codes/mobile_barcode_zint_settings.h"

#include <gtest/gtest.h>

using mobile_barcode_zint_settings::buildMobileBarcodeZintSettings;

namespace {
// One row: the inputs and the exact dump expected. A dash in the dump marks a field left unset,
// which differs from 0, so a symbology that begins to set another's field fails its row.
struct SettingsCase {
  const char *name;
  const char *type;
  const char *data;
  MobileBarcodeZintOptions options;
  const char *dump;
};

// Mode 0 gives symbology 20 and mode 1 the GS1 symbology 16; 7 is clamped to HIBC, 98. Set 3 puts
// \^C before the data and 256 into the input mode, while 0 and -1 leave the data bare. Parentheses
// add 16 in GS1 mode only, hence 256 + 16 = 272.
MobileBarcodeZintOptions code128(int mode, int set, bool parens) {
  MobileBarcodeZintOptions options;
  options.code128EncodingMode = mode;
  options.code128CodeSet = set;
  options.code128Gs1Parens = parens;
  return options;
}

// Start and stop are indexes into the letters A to D, clamped at both ends: 1 and 3 turn "123"
// into "B123D", while 9 and -1 turn "1" into "D1A". The check digit sets option2 to 2, not to 1 as
// in Code 39 and Matrix 2 of 5.
MobileBarcodeZintOptions codabar(int start, int stop, bool check) {
  MobileBarcodeZintOptions options;
  options.codabarStartChar = start;
  options.codabarStopChar = stop;
  options.codabarMod16Check = check;
  return options;
}

// The guard height is held within 0 to 20, so 25 becomes 20.0 and -1 becomes 0.0.
MobileBarcodeZintOptions eanUpc(int addDigits, double guard = 5) {
  MobileBarcodeZintOptions options;
  options.addDigitSupplement = addDigits;
  options.guardBarHeight = guard;
  return options;
}

// Border type 0 draws a box and type 1 bearer bars, seen as output options 4 and 2. The width is
// clamped to 0 to 16.
MobileBarcodeZintOptions itf14(int borderType, int width) {
  MobileBarcodeZintOptions options;
  options.itf14BorderType = borderType;
  options.itf14BorderWidth = width;
  return options;
}
}  // namespace

TEST(MobileBarcodeZintSettings, TableOfSymbologies) {
  const SettingsCase cases[] = {
      {"code set C", "CODE128", "1234", code128(0, 3, false),
       R"(symbology=20 data=\^C1234 showText=true inputMode=256 option2=- outputOptions=- borderWidth=- guardDescent=-)"},
      {"GS1 in parentheses", "CODE128", "1234", code128(1, 3, true),
       R"(symbology=16 data=\^C1234 showText=true inputMode=272 option2=- outputOptions=- borderWidth=- guardDescent=-)"},
      {"parentheses outside GS1", "CODE128", "1234", code128(0, 0, true),
       "symbology=20 data=1234 showText=true inputMode=0 option2=- outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"mode clamped to HIBC, set to automatic", "code-128", "1234", code128(7, -1, false),
       "symbology=98 data=1234 showText=true inputMode=0 option2=- outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"code 39 check", "Code 39", "AB",
       [] {
         MobileBarcodeZintOptions o;
         // Only the check digit differs from the defaults; it shows up as option2=1, where the
         // Code 93 row without a check has option2=0.
         o.code39Mod43Check = true;
         return o;
       }(),
       "symbology=8 data=AB showText=true inputMode=- option2=1 outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"code 93",
       "CODE93",
       "AB",
       {},
       "symbology=25 data=AB showText=true inputMode=- option2=0 outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"interleaved read as ITF",
       "Interleaved 2 of 5",
       "1234",
       {},
       "symbology=3 data=1234 showText=true inputMode=- option2=0 outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"ITF-14 box, width clamped", "ITF14", "1234567890128", itf14(0, 20),
       "symbology=89 data=1234567890128 showText=true inputMode=- option2=- outputOptions=4 borderWidth=16 "
       "guardDescent=-"},
      {"ITF-14 bearer bars", "ITF14", "1234567890128", itf14(1, -3),
       "symbology=89 data=1234567890128 showText=true inputMode=- option2=- outputOptions=2 borderWidth=0 "
       "guardDescent=-"},
      {"matrix 2 of 5 check", "MATRIX25", "12",
       [] {
         MobileBarcodeZintOptions o;
         o.matrix25Mod10Check = true;
         return o;
       }(),
       "symbology=2 data=12 showText=true inputMode=- option2=1 outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"codabar letters", "Codebar", "123", codabar(1, 3, false),
       "symbology=18 data=B123D showText=true inputMode=- option2=0 outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"codabar clamped, check", "CODABAR", "1", codabar(9, -1, true),
       "symbology=18 data=D1A showText=true inputMode=- option2=2 outputOptions=- borderWidth=- "
       "guardDescent=-"},
      {"EAN-13 plain", "EAN13", "1234567890128", eanUpc(0),
       "symbology=15 data=1234567890128 showText=true inputMode=0 option2=- outputOptions=20480 "
       "borderWidth=- guardDescent=5.0"},
      {"EAN-13 short add-on", "EAN13", "abc", eanUpc(5),
       "symbology=15 data=+abc showText=true inputMode=0 option2=- outputOptions=20480 borderWidth=- "
       "guardDescent=5.0"},
      {"EAN-13 two add-on digits", "EAN13", "123456789012812", eanUpc(2, 25),
       "symbology=15 data=1234567890128+12 showText=true inputMode=0 option2=- outputOptions=20480 "
       "borderWidth=- "
       "guardDescent=20.0"},
      {"EAN-8", "EAN8", "12345670", eanUpc(3, -1),
       "symbology=10 data=12345670 showText=true inputMode=0 option2=- outputOptions=20480 borderWidth=- "
       "guardDescent=0.0"},
      {"UPC-A", "UPC-A", "123456789012", eanUpc(0),
       "symbology=34 data=123456789012 showText=true inputMode=0 option2=- outputOptions=20480 borderWidth=- "
       "guardDescent=5.0"},
      {"UPC-E", "upce", "12345670", eanUpc(0),
       "symbology=37 data=12345670 showText=true inputMode=0 option2=- outputOptions=20480 borderWidth=- "
       "guardDescent=5.0"},
      {"ISBN", "ISBN", "9780306406157", eanUpc(0),
       "symbology=69 data=9780306406157 showText=true inputMode=0 option2=- outputOptions=20480 "
       "borderWidth=- guardDescent=5.0"},
  };
  for (const auto &c : cases) {
    // Types go in as written in the table, so spellings such as "code-128" and "upce" also test
    // that the builder normalises names itself.
    EXPECT_EQ(buildMobileBarcodeZintSettings(c.options, QString::fromUtf8(c.data), QString::fromUtf8(c.type))
                  .dump(),
              QString::fromUtf8(c.dump))
        << c.name;
  }
}

TEST(MobileBarcodeZintSettings, NamesAndUnsupportedTypes) {
  using mobile_barcode_zint_settings::normalizeMobileBarcodeType;
  // Normalising drops separators and raises the case. Codebar is also respelled, but the
  // interleaved name stays as it is here; the builder is what treats it as ITF, symbology 3 in the
  // table above.
  EXPECT_EQ(normalizeMobileBarcodeType(QStringLiteral("code-128")), QStringLiteral("CODE128"));
  EXPECT_EQ(normalizeMobileBarcodeType(QStringLiteral("Codebar")), QStringLiteral("CODABAR"));
  EXPECT_EQ(normalizeMobileBarcodeType(QStringLiteral("Interleaved 2 of 5")),
            QStringLiteral("INTERLEAVED2OF5"));
  // A matrix code, an empty name and a linear code without support all have to throw.
  for (const char *type : {"QR", "", "CODE 11"}) {
    try {
      buildMobileBarcodeZintSettings({}, QStringLiteral("1"), QString::fromUtf8(type));
      // Reached only when nothing was thrown; without it a silently accepted type would pass.
      ADD_FAILURE() << type;
    } catch (const MobileBarcodeArgumentError &error) {
      EXPECT_EQ(error.name(), QStringLiteral("type"));
      EXPECT_EQ(error.message(), QStringLiteral("Unsupported 1D barcode type"));
      // The error carries the type as the caller wrote it, "CODE 11" with its space, not the
      // normalised name.
      EXPECT_EQ(error.invalidValue(), QString::fromUtf8(type));
    }
  }
}

// The last 2 or 5 characters are split off behind a plus sign, which is how zint takes an add-on.
// Counts of 0 and 3 leave the data alone.
TEST(MobileBarcodeZintSettings, AddOnDigits) {
  using mobile_barcode_zint_settings::applyBarcodeSupplement;
  struct Case {
    const char *data;
    int digits;
    const char *out;
  };
  // The split counts characters without asking whether they are digits. Data no longer than the
  // add-on goes wholly behind the plus, so "12345" with 5 gives "+12345" and empty data gives a
  // lone "+".
  const Case cases[] = {
      {"1234567890128", 0, "1234567890128"},
      {"1234567890128", 3, "1234567890128"},
      {"abc", 5, "+abc"},
      {"12345", 5, "+12345"},
      {"123456", 5, "1+23456"},
      {"123456789012812", 2, "1234567890128+12"},
      {"", 2, "+"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(applyBarcodeSupplement(QString::fromUtf8(c.data), c.digits), QString::fromUtf8(c.out))
        << c.data << " " << c.digits;
  }
}
