/*
 * Compares the binding's own record layouts in zint::native with the structs of the zint.h it is
 * compiled against, so that a mismatch stops the build before a symbol pointer is cast from one
 * type to the other. The offset and size checks run at compile time. The two tests then look at
 * the version the linked library reports and at how version numbers are turned into text and
 * accepted or refused.
 */
#include "zint/zint_bindings_generated.h"

#include <zint.h>

#include <cstddef>

#include <gtest/gtest.h>

// The binding's records must be the installed library's, field by field.
#define ZINT_SAME_FIELD(record, field)                                              \
  static_assert(offsetof(zint::native::record, field) == offsetof(::record, field), \
                #record "." #field " is not where zint.h puts it")

// Only the place is compared here: a field that changed type but not offset passes its own line.
ZINT_SAME_FIELD(zint_symbol, symbology);
ZINT_SAME_FIELD(zint_symbol, height);
ZINT_SAME_FIELD(zint_symbol, scale);
ZINT_SAME_FIELD(zint_symbol, border_width);
ZINT_SAME_FIELD(zint_symbol, output_options);
ZINT_SAME_FIELD(zint_symbol, option_1);
ZINT_SAME_FIELD(zint_symbol, option_2);
ZINT_SAME_FIELD(zint_symbol, option_3);
ZINT_SAME_FIELD(zint_symbol, show_hrt);
ZINT_SAME_FIELD(zint_symbol, input_mode);
ZINT_SAME_FIELD(zint_symbol, guard_descent);
ZINT_SAME_FIELD(zint_symbol, rows);
ZINT_SAME_FIELD(zint_symbol, width);
ZINT_SAME_FIELD(zint_symbol, errtxt);
ZINT_SAME_FIELD(zint_symbol, vector);
ZINT_SAME_FIELD(zint_vector, width);
ZINT_SAME_FIELD(zint_vector, height);
ZINT_SAME_FIELD(zint_vector, rectangles);
ZINT_SAME_FIELD(zint_vector, hexagons);
ZINT_SAME_FIELD(zint_vector, strings);
ZINT_SAME_FIELD(zint_vector, circles);
ZINT_SAME_FIELD(zint_vector_rect, width);
ZINT_SAME_FIELD(zint_vector_rect, next);
ZINT_SAME_FIELD(zint_vector_hexagon, rotation);
ZINT_SAME_FIELD(zint_vector_hexagon, next);
ZINT_SAME_FIELD(zint_vector_string, length);
ZINT_SAME_FIELD(zint_vector_string, halign);
ZINT_SAME_FIELD(zint_vector_string, text);
ZINT_SAME_FIELD(zint_vector_string, next);
ZINT_SAME_FIELD(zint_vector_circle, width);
ZINT_SAME_FIELD(zint_vector_circle, next);
ZINT_SAME_FIELD(zint_seg, eci);
// The sizes cover what offsets can't show, such as a difference after the last field compared.
static_assert(sizeof(zint::native::zint_symbol) == sizeof(::zint_symbol));
static_assert(sizeof(zint::native::zint_vector_string) == sizeof(::zint_vector_string));
static_assert(sizeof(::zint_symbol::errtxt) == zint::native::ErrtxtSize);

#include "zint/zint.h"

TEST(ZintLayout, InstalledLibraryIsTheSeriesTheLayoutsFollow) {
  EXPECT_TRUE(zint::isSupportedVersion(ZBarcode_Version())) << ZBarcode_Version();
  // One number comes through the binding and the other from the directly linked function, so this
  // also shows that both reach the same release.
  EXPECT_EQ(zint::libraryVersion(), ZBarcode_Version());
}

TEST(ZintLayout, VersionTextAndSupport) {
  struct Case {
    int version;
    const char *text;
    bool supported;
  };
  // Five digits split as 2, 11, 01, so 21101 is 2.11.1. The six-digit 211019 must give the same
  // text with its last digit dropped, while 21090 stays 2.10.90 and outside the series.
  for (const Case &c :
       {Case{21101, "2.11.1", true}, Case{21100, "2.11.0", true}, Case{211019, "2.11.1", true},
        Case{21200, "2.12.0", false}, Case{21090, "2.10.90", false}, Case{21500, "2.15.0", false}}) {
    EXPECT_EQ(zint::versionText(c.version), QString::fromLatin1(c.text)) << c.version;
    EXPECT_EQ(zint::isSupportedVersion(c.version), c.supported) << c.version;
  }
}
