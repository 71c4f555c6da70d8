// Element strings and element checks against an encoder that judges GS1 data itself:
// zint encodes what the builder writes as GS1-128, ZXing reads it back.
#include "barcode_readback/barcode_readback.h"
#include "mobile_label_editor/codes/gs1_ai.h"
#include "zint/barcode_generation_service.h"
#include "zint/zint_numbers.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
zint::BarcodeResult encodeGs1128(const QString &data, bool parentheses) {
  ZintRequest request;
  request.symbology = zint_numbers::Gs1_128;
  request.data = data;
  request.inputMode = zint_numbers::Gs1Mode | (parentheses ? zint_numbers::Gs1ParensMode : 0);
  request.scale = 1;
  return BarcodeGenerationService::instance().generate(request);
}
}  // namespace

TEST(Gs1BuilderPeer, ElementStringsReadBackAsGs1128) {
  const std::vector<Gs1Element> elements{
      {"01", "09501101530003"}, {"17", "251231"}, {"10", "AB-12"}, {"3103", "001250"}, {"21", "S/9"}};
  // ZXing gives the AIs without brackets and a group separator after each variable-length
  // value that is followed by another element.
  const QString read = QStringLiteral("0109501101530003") + QStringLiteral("17251231") +
                       QStringLiteral("10AB-12") + QChar(0x1d) + QStringLiteral("3103001250") +
                       QStringLiteral("21S/9");
  for (const bool parentheses : {false, true}) {
    const QString text = Gs1Builder::buildElementString(elements, parentheses);
    const auto result = encodeGs1128(text, parentheses);
    ASSERT_TRUE(result.success) << text.toStdString() << " " << result.message.toStdString();
    ASSERT_TRUE(result.vectorOutput);
    const auto decoded = barcode_readback::readVector(*result.vectorOutput, 2);
    EXPECT_EQ(decoded, barcode_readback::expected(QStringLiteral("Code128"), read, QStringLiteral("]C1")))
        << text.toStdString() << " read " << decoded.text.toStdString();
    EXPECT_EQ(Gs1Builder::parseElementString(text), elements) << text.toStdString();
  }
}

// Each element check that zint makes as well gives the same verdict; the rows where the
// phone's catalog is stricter than the GS1 tables zint follows are listed as such.
TEST(Gs1BuilderPeer, ValidationAgreesWithZint) {
  enum class Zint { agrees, acceptsWhatThePhoneRefuses };
  struct Case {
    const char *ai;
    QString value;
    Zint zint;
  };
  const Case cases[] = {
      {"01", QStringLiteral("09501101530003"), Zint::agrees},
      {"01", QStringLiteral("09501101530004"), Zint::agrees},  // check digit
      {"01", QStringLiteral("0950110153000"), Zint::agrees},   // 13 digits
      {"01", QStringLiteral("0950110153000A"), Zint::agrees},
      {"00", QStringLiteral("106141412345678908"), Zint::agrees},
      {"00", QStringLiteral("106141412345678907"), Zint::agrees},
      {"414", QStringLiteral("0614141000418"), Zint::agrees},
      {"414", QStringLiteral("0614141000419"), Zint::agrees},
      {"8018", QStringLiteral("106141412345678908"), Zint::agrees},
      {"10", QStringLiteral("A#B"), Zint::agrees},
      {"10", QStringLiteral("A B"), Zint::agrees},
      {"10", QString(21, QLatin1Char('A')), Zint::agrees},
      {"10", QString(20, QLatin1Char('A')), Zint::agrees},
      {"10", QStringLiteral("a-1/b_\"%&'*+,.:;<=>?"), Zint::agrees},
      {"20", QStringLiteral("123"), Zint::agrees},
      {"30", QStringLiteral("123456789"), Zint::agrees},
      {"3103", QStringLiteral("00125"), Zint::agrees},
      {"3103", QStringLiteral("00125A"), Zint::agrees},
      {"17", QStringLiteral("250230"), Zint::agrees},
      {"17", QStringLiteral("240229"), Zint::agrees},
      {"17", QStringLiteral("251300"), Zint::agrees},
      {"17", QStringLiteral("251200"), Zint::agrees},
      {"11", QStringLiteral("250431"), Zint::agrees},
      {"999", QStringLiteral("1"), Zint::agrees},
      {"91", QString(31, QLatin1Char('A')), Zint::acceptsWhatThePhoneRefuses},
      {"240", QString(31, QLatin1Char('A')), Zint::agrees},
  };
  for (const auto &c : cases) {
    const Gs1ValidationResult verdict = Gs1Builder::validate(QString::fromLatin1(c.ai), c.value);
    const bool phone = !verdict.error.has_value();
    // zint refuses a wrong length or AI and encodes data its checks fail with a warning.
    const auto encoded =
        encodeGs1128(QLatin1Char('[') + QLatin1String(c.ai) + QLatin1Char(']') + c.value, false);
    const bool zint = encoded.success && encoded.error == 0;
    if (verdict.error == Gs1ValidationError::checkDigitMismatch) {
      EXPECT_TRUE(encoded.message.contains(QStringLiteral("expected '%1'").arg(verdict.expectedCheckDigit)))
          << c.ai << " " << encoded.message.toStdString();
    }
    if (c.zint == Zint::agrees) {
      EXPECT_EQ(phone, zint) << c.ai << " " << c.value.toStdString();
    } else {
      EXPECT_FALSE(phone) << c.ai << " " << c.value.toStdString();
      EXPECT_TRUE(zint) << c.ai << " " << c.value.toStdString();
    }
  }
}

TEST(Gs1Element, EqualElementsHashAlike) {
  QSet<Gs1Element> set{{"01", "123"}, {"01", "123"}, {"10", "123"}, {"011", "23"}};
  EXPECT_EQ(set.size(), 3);
  EXPECT_TRUE(set.contains(Gs1Element{"10", "123"}));
  EXPECT_FALSE(set.contains(Gs1Element{"10", "124"}));
  EXPECT_EQ(qHash(Gs1Element{"01", "123"}), qHash(Gs1Element{QStringLiteral("01"), QStringLiteral("123")}));
}
