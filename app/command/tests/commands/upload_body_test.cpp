/*
 * Checks the upload message: a JSON header, one zero byte, then the raw file content. The header
 * states the offset of the first file byte, and that number's own digits are part of the header's
 * length. Each table row builds a payload, finds the real offset from the zero byte, and compares
 * it with the stated offset and with a quick count that is right only for some bodies. Request ids
 * come from a shared counter, so each test that builds a payload sets it first.
 */
#include "command/cmd_files_body.h"

#include "link/json_func.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;

struct UploadCase {
  const char *label;
  int type;
  QString name;
  qint64 size;
  int requestId;
  bool predictionHolds;  // the quick count of the offset is right for this body
};

// GoogleTest finds this by argument type and prints the label in failure messages instead of the
// struct's raw bytes.
void PrintTo(const UploadCase &c, std::ostream *os) {
  *os << c.label;
}

class UploadOffsetTest : public ::testing::TestWithParam<UploadCase> {};

TEST_P(UploadOffsetTest, FirstFileByteSitsAtTheOffset) {
  const UploadCase &c = GetParam();
  json_func::setRquestId(c.requestId);
  QByteArray content(c.size, '\x5a');
  // An empty array has no element 0 to write.
  if (c.size > 0) {
    content[0] = '\x01';
  }
  const QByteArray payload = sdk_func::fileUploadPayload(c.type, c.name, content);
  // Ids wrap at 10000, so the row with 9999 leaves the counter at 0.
  EXPECT_EQ(json_func::rquestId(), (c.requestId + 1) % 10000) << "one request id is taken";

  // JSON escapes control characters, so the header holds no raw zero byte and the first one found
  // is the separator.
  const qsizetype nul = payload.indexOf('\0');
  ASSERT_GT(nul, 0);
  const ordered_json body = ordered_json::parse(payload.left(nul).toStdString());
  EXPECT_EQ(body["rquestId"], c.requestId);
  const ordered_json &data = body["data"];
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data.begin().key(), "type");
  EXPECT_EQ(data["name"].get<std::string>(), c.name.toStdString());
  EXPECT_EQ(data["size"], c.size);
  const qint64 offset = data["offset"].get<qint64>();
  EXPECT_EQ(offset, nul + 1) << c.label;
  // For an empty file the offset equals the payload's length, and mid gives an empty array.
  EXPECT_EQ(payload.mid(offset), content) << c.label;

  const qint64 predicted = sdk_func::predictedUploadOffset(c.name, c.size, c.requestId);
  if (c.predictionHolds) {
    EXPECT_EQ(offset, predicted) << c.label;
  } else {
    EXPECT_NE(offset, predicted) << c.label;
  }
}

// The quick count is 117 plus the name's UTF-8 bytes, the digits of the size and those of the
// request id. The 117 allows for a one-digit type, a three-digit offset and the zero byte. Rows
// marked false break one of these assumptions: a tab, for example, is one byte in the name but two
// once escaped as \t.
INSTANTIATE_TEST_SUITE_P(
    Table, UploadOffsetTest,
    ::testing::Values(
        // 117 + 5 + 2 + 1 = 125.
        UploadCase{"five-byte name", 3, QStringLiteral("abcde"), 10, 7, true},
        UploadCase{"folder name", 0, QStringLiteral("config/maintenance/maintenanceLogs.json"), 2048, 9999,
                   true},
        UploadCase{"empty file", 1, QStringLiteral("a.ttf"), 0, 0, true},
        UploadCase{"non-ASCII name counts UTF-8 bytes", 2, QStringLiteral("图片.bmp"), 300, 42, true},
        // A name long enough that the offset has four digits.
        UploadCase{"four-digit offset", 3, QString(900, QLatin1Char('n')), 5, 12, false},
        // At the edge: 999 still fits three digits; one byte more and the quick
        // count's 1000 is one short, since the offset's own fourth digit lengthens the text.
        UploadCase{"offset 999", 3, QString(880, QLatin1Char('m')), 1, 3, true},
        UploadCase{"offset crosses 1000", 3, QString(881, QLatin1Char('m')), 1, 3, false},
        UploadCase{"quote and backslash", 3, QStringLiteral("a\"b\\c.txt"), 4, 5, false},
        UploadCase{"control character", 3, QStringLiteral("tab\there"), 4, 5, false},
        UploadCase{"two-digit type", 10, QStringLiteral("x"), 4, 5, false}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(UploadOffset, FiveByteNameExampleMatchesTheCount) {
  EXPECT_EQ(sdk_func::predictedUploadOffset(QStringLiteral("abcde"), 10, 7), 125);
  EXPECT_EQ(sdk_func::uploadOffset(3, QStringLiteral("abcde"), 10, 7), 125);
}

TEST(UploadOffset, ExactBytesOfAPlainBody) {
  json_func::setRquestId(7);
  const QByteArray payload =
      sdk_func::fileUploadPayload(3, QStringLiteral("abcde"), QByteArray("0123456789"));
  // The header is 124 bytes, the zero byte sits at index 124 and the content starts at 125.
  EXPECT_EQ(payload,
            QByteArray("{\"cmd\":\"fileUpload\",\"source\":\"utility\",\"target\":\"main\",\"rquestId\":7,"
                       "\"data\":{\"type\":3,\"name\":\"abcde\",\"size\":10,\"offset\":125}}") +
                QByteArray(1, '\0') + QByteArray("0123456789"));
}

// Each quote becomes four characters: close the quoted text, an escaped quote, open it again. No
// outer quotes are added, so the caller has to supply them.
TEST(DeleteEscape, QuoteBecomesShellQuotedQuote) {
  EXPECT_EQ(sdk_func::printerShellQuoted(QStringLiteral("it's")), QStringLiteral("it'\\''s"));
  EXPECT_EQ(sdk_func::printerShellQuoted(QStringLiteral("plain.txt")), QStringLiteral("plain.txt"));
  EXPECT_EQ(sdk_func::printerShellQuoted(QStringLiteral("''")), QStringLiteral("'\\'''\\''"));
}

}  // namespace
