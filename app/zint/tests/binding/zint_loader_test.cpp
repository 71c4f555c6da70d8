/*
 * Tests how the binding copes with the library file it is pointed at: a missing file, another
 * release and a library without zint's functions must each end in a zint::LibraryError whose text
 * names the cause. A scoped object switches the library name, and the next call that needs zint
 * meets the new file.
 */
#include "zint/barcode_generation_service.h"
#include "zint/zint.h"

#include "support/zint_test_paths.h"
#include "support/zint_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ZintRequest loaderTestRequest() {
  return {.symbology = 20, .data = "12345678"};
}

// An empty string means that the call threw nothing; an exception of another type is not caught
// here and fails the test.
std::string loaderErrorOf(const std::function<void()> &call) {
  try {
    call();
  } catch (const zint::LibraryError &error) {
    return error.what();
  }
  return {};
}

TEST(ZintLoader, MissingLibraryFailsEveryCallAndNothingIsCached) {
  QTemporaryDir dir;
  const QByteArray missing = dir.filePath("libzint-missing.so").toUtf8();
  {
    zint_test::ScopedZintLibraryName name(missing);
    EXPECT_EQ(zint::libraryName(), QString::fromUtf8(missing));
    // The second round shows that a failed load is reported again and not remembered as done.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::string text =
          loaderErrorOf([] { BarcodeGenerationService::instance().generate(loaderTestRequest()); });
      EXPECT_NE(text.find("libzint-missing.so"), std::string::npos) << text;
      EXPECT_FALSE(loaderErrorOf([] { zint::Barcode(); }).empty());
    }
  }
  // Holds only if ZANTOR_ZINT_LIBRARY is not set outside the tests, as the scoped name puts an
  // earlier value back.
  EXPECT_EQ(zint::libraryName(), QString::fromLatin1(zint::DefaultLibraryName));
  const auto result = BarcodeGenerationService::instance().generate(loaderTestRequest());
  EXPECT_TRUE(result.success) << result.toString().toStdString();
}

TEST(ZintLoader, AnotherReleaseIsRefusedWithItsVersion) {
  zint_test::ScopedZintLibraryName name(zint_test::fakeReleaseLibrary());
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string text = loaderErrorOf([] { zint::Barcode(); });
    EXPECT_NE(text.find("is zint 2.15.0; this build reads the records of zint 2.11.x only"),
              std::string::npos)
        << text;
  }
}

TEST(ZintLoader, ALibraryWithoutTheFunctionsIsALoaderError) {
  // libz is there on every machine and has none of zint's names.
  zint_test::ScopedZintLibraryName name("libz.so.1");
  const std::string text = loaderErrorOf([] { zint::Barcode(); });
  EXPECT_NE(text.find("ZBarcode_Version"), std::string::npos) << text;
}

}  // namespace
