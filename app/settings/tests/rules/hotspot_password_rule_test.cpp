#include "settings/hotspot_password_rule.h"

#include "core/service_locator.h"
#include "link/localization.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using hotspot_password_rule::EditValue;
using hotspot_password_rule::HotspotPasswordError;
using nlohmann::ordered_json;
using Error = std::optional<HotspotPasswordError>;

TEST(HotspotPasswordRule, ValidationTable) {
  struct Case {
    const char *password;
    int security;
    Error expected;
  };
  const Case cases[] = {
      {"abcdefg", 1, HotspotPasswordError::tooShort},
      {"abcdefgh", 1, std::nullopt},
      {"abcdefghijklmnopq", 1, HotspotPasswordError::tooLong},
      {"abcdefghijklmnop", 2, std::nullopt},
      {"abcd efgh", 2, HotspotPasswordError::invalidChars},
      {"abc ", 2, HotspotPasswordError::tooShort},
      {"abcdefg_", 3, HotspotPasswordError::invalidChars},
      {"pässwort", 2, HotspotPasswordError::invalidChars},
      {"abcdefg\n", 2, HotspotPasswordError::invalidChars},
      {R"(!@#$%^&*(),.?":{}|<>)", -1, HotspotPasswordError::tooLong},
      {R"(Aa0!@#$%^&*(),.?)", 2, std::nullopt},
      {R"(":{}|<>Zz9)", 2, std::nullopt},
      {"", 0, std::nullopt},
      {"a b", 0, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(hotspot_password_rule::validateHotspotPassword(QString::fromUtf8(c.password), c.security),
              c.expected)
        << c.password;
  }
}

TEST(HotspotPasswordRule, AllowedSetHoldsExactlyTheLettersDigitsAndTwentySigns) {
  int allowed = 0;
  for (int code = 0; code < 0x3000; ++code) {
    allowed += hotspot_password_rule::isAllowedChar(QChar(code)) ? 1 : 0;
  }
  EXPECT_EQ(allowed, 82);
  for (QChar c : QStringLiteral(" _-'/\\;=+[]~`")) {
    EXPECT_FALSE(hotspot_password_rule::isAllowedChar(c)) << QString(c).toStdString();
  }
}

class HotspotTexts : public ::testing::Test {
 protected:
  class Texts : public Localization {
   public:
    QString translate(const QString &key) const override {
      return QStringLiteral("<") + key + QStringLiteral(">");
    }
  };
  void SetUp() override { core::ServiceLocator::instance().put<Localization>(std::make_unique<Texts>()); }
  void TearDown() override { core::ServiceLocator::instance().remove<Localization>(); }
};

TEST_F(HotspotTexts, MessagesNameTheWirelessCardAndTheRule) {
  EXPECT_EQ(hotspot_password_rule::hotspotPasswordGateMessage(HotspotPasswordError::tooShort),
            QStringLiteral("<DEF_LANG_WIRELESS>: <hotspotPasswordTooShort>"));
  EXPECT_EQ(hotspot_password_rule::hotspotPasswordErrorText(HotspotPasswordError::tooLong),
            QStringLiteral("<hotspotPasswordTooLong>"));
  EXPECT_EQ(hotspot_password_rule::hotspotPasswordErrorText(HotspotPasswordError::invalidChars),
            QStringLiteral("<pwdTypeTips>"));
  EXPECT_EQ(hotspot_password_rule::hotspotIpGateMessage(),
            QStringLiteral("<DEF_LANG_WIRELESS>: <DEF_LANG_INVALID_IP>"));
  EXPECT_EQ(hotspot_password_rule::hotspotPasswordInlineError(QString(), 2), std::nullopt);
  EXPECT_EQ(hotspot_password_rule::hotspotPasswordInlineError(QStringLiteral("abcdefg"), 2),
            QStringLiteral("<hotspotPasswordTooShort>"));
}

EditValue hotspotEdit(const QString &text, int caret) {
  return EditValue{text, caret, caret};
}

TEST(HotspotPasswordFormatter, KeepsAllowedTextWithinSixteen) {
  const hotspot_password_rule::HotspotPasswordInputFormatter formatter(
      [] { return QStringLiteral("reported pw_20_chars"); });
  // Typing a space changes nothing.
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit("abc", 3), hotspotEdit("abc ", 4)), hotspotEdit("abc", 3));
  // Pasting "ab cd" inserts "abcd".
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit("xy", 2), hotspotEdit("xyab cd", 7)),
            hotspotEdit("xyabcd", 6));
  // A 17th character is refused.
  const QString sixteen = QStringLiteral("abcdefghijklmnop");
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit(sixteen, 16), hotspotEdit(sixteen + "q", 17)),
            hotspotEdit(sixteen, 16));
  // Pasting "XYZW" into the middle of 14 characters inserts "XY", caret after it.
  const QString fourteen = QStringLiteral("abcdefghijklmn");
  const QString pasted = fourteen.left(7) + QStringLiteral("XYZW") + fourteen.mid(7);
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit(fourteen, 7), hotspotEdit(pasted, 11)),
            hotspotEdit(fourteen.left(7) + QStringLiteral("XY") + fourteen.mid(7), 9));
  // Deleting always works; the reported password may stand unfiltered.
  const EditValue deleted = hotspotEdit("ab", 2);
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit("a b", 3), deleted), deleted);
  const EditValue reported = hotspotEdit("reported pw_20_chars", 20);
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit(QString(), 0), reported), reported);
  // An accepted edit comes back as it was, selection included.
  const EditValue typed{QStringLiteral("abc"), 1, 3};
  EXPECT_EQ(formatter.formatEditUpdate(hotspotEdit("ab", 2), typed), typed);
}

TEST(HotspotPasswordRule, LenientIndexAndSwitchReaders) {
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(1.9), 1);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(-1.9), -1);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(" 12 "), 12);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(3), 3);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex("1.5"), std::nullopt);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(true), std::nullopt);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(ordered_json()), std::nullopt);
  EXPECT_EQ(hotspot_password_rule::parseHotspotIndex(std::numeric_limits<double>::infinity()), std::nullopt);

  for (const ordered_json &on :
       {ordered_json("1"), ordered_json(1), ordered_json(true), ordered_json(" TRUE ")}) {
    EXPECT_EQ(hotspot_password_rule::_parseHotspotSwitch(on), true) << on.dump();
  }
  for (const ordered_json &off :
       {ordered_json("0"), ordered_json(0), ordered_json(false), ordered_json("False")}) {
    EXPECT_EQ(hotspot_password_rule::_parseHotspotSwitch(off), false) << off.dump();
  }
  for (const ordered_json &unreadable :
       {ordered_json("yes"), ordered_json(2), ordered_json(), ordered_json::array()}) {
    EXPECT_EQ(hotspot_password_rule::_parseHotspotSwitch(unreadable), std::nullopt) << unreadable.dump();
  }
  EXPECT_TRUE(hotspot_password_rule::_sameHotspotIndex("2", 2.7));
  EXPECT_FALSE(hotspot_password_rule::_sameHotspotIndex("x", 2));
  EXPECT_TRUE(hotspot_password_rule::_sameHotspotIndex(ordered_json(), ordered_json()));
  EXPECT_TRUE(hotspot_password_rule::_sameHotspotIndex("x", "x"));
}

// The reported hotspot: on, WPA2, a password the printer holds.
ordered_json hotspotReported(const ordered_json &over = ordered_json::object()) {
  ordered_json reported{
      {"APSwitch", true}, {"APSecurity", 2}, {"APPassword", "printer123"}, {"APIpv4Addr", "192.168.100.1"}};
  reported.update(over);
  return reported;
}

TEST(HotspotPasswordGate, BlocksOnlyWhatIsBeingChanged) {
  const QString twenty(20, QLatin1Char('a'));
  const ordered_json longReported = hotspotReported({{"APPassword", twenty.toStdString()}});
  struct Case {
    const char *what;
    ordered_json pending;
    ordered_json reported;
    bool isImport;
    Error expected;
  };
  const Case cases[] = {
      {"untouched long password", ordered_json{{"printDarkness", 12.5}}, longReported, false, std::nullopt},
      {"security changed", ordered_json{{"APSecurity", 3}}, longReported, false,
       HotspotPasswordError::tooLong},
      {"switched on, empty password", ordered_json{{"APSwitch", true}},
       hotspotReported({{"APSwitch", false}, {"APPassword", ""}}), false, HotspotPasswordError::tooShort},
      {"switched off", ordered_json{{"APSwitch", false}, {"APPassword", "x"}}, hotspotReported(), false,
       std::nullopt},
      {"off as text", ordered_json{{"APSwitch", "0"}, {"APPassword", "x"}}, hotspotReported(), false,
       std::nullopt},
      {"unreadable switch counts as on", ordered_json{{"APSwitch", "maybe"}, {"APPassword", "x"}},
       hotspotReported(), false, HotspotPasswordError::tooShort},
      {"import validates unchanged values", ordered_json::object(), longReported, true,
       HotspotPasswordError::tooLong},
      {"new password with a space", ordered_json{{"APPassword", "abcd efgh"}}, hotspotReported(), false,
       HotspotPasswordError::invalidChars},
      {"good new password", ordered_json{{"APPassword", "abcdefgh"}}, hotspotReported(), false, std::nullopt},
      {"security none", ordered_json{{"APSecurity", 0}, {"APPassword", "x"}}, hotspotReported(), false,
       std::nullopt},
      {"nothing known", ordered_json::object(), ordered_json::object(), true, std::nullopt},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(hotspot_password_rule::pendingHotspotPasswordError(c.pending, c.reported, c.isImport),
              c.expected)
        << c.what;
  }
}

TEST(HotspotAddressGate, ExaminesOnlyAnAddressBeingSent) {
  struct Case {
    const char *what;
    ordered_json pending;
    ordered_json reported;
    bool isImport;
    bool blocked;
  };
  const Case cases[] = {
      {"no address pending", ordered_json{{"APPassword", "abcdefgh"}}, hotspotReported({{"APIpv4Addr", ""}}),
       false, false},
      {"empty address, hotspot on", ordered_json{{"APIpv4Addr", ""}}, hotspotReported(), false, true},
      {"empty address, hotspot off", ordered_json{{"APIpv4Addr", ""}, {"APSwitch", false}}, hotspotReported(),
       false, false},
      {"unchanged address", ordered_json{{"APIpv4Addr", "192.168.100.1"}}, hotspotReported(), false, false},
      {"good new address", ordered_json{{"APIpv4Addr", "10.0.0.1"}}, hotspotReported(), false, false},
      {"part over 255", ordered_json{{"APIpv4Addr", "10.0.0.256"}}, hotspotReported(), false, true},
      {"three digits from 0", ordered_json{{"APIpv4Addr", "10.0.0.012"}}, hotspotReported(), false, true},
      {"two digits from 0", ordered_json{{"APIpv4Addr", "10.0.0.01"}}, hotspotReported(), false, false},
      {"trailing text", ordered_json{{"APIpv4Addr", "10.0.0.1 "}}, hotspotReported(), false, true},
      {"three parts", ordered_json{{"APIpv4Addr", "10.0.1"}}, hotspotReported(), false, true},
      {"import re-checks", ordered_json{{"APIpv4Addr", "bad"}}, hotspotReported({{"APIpv4Addr", "bad"}}),
       true, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(hotspot_password_rule::pendingHotspotIpInvalid(c.pending, c.reported, c.isImport), c.blocked)
        << c.what;
  }
}

}  // namespace
