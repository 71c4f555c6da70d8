// The words of a failed connect or reconnect on the phone are chosen in one place, by
// the link's kind: every phone source that shows them takes the key from there, so a
// reconnect path added later cannot tell a Bluetooth user to check an IP address.
#include "transport/link_failure_words.h"
#include "testing/source_dir.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(LinkFailureWords, TheKeyFollowsTheEntrysLinkKind) {
  struct Case {
    nlohmann::ordered_json entry;
    const char *key;
  };
  const Case cases[] = {
      {{{"connectType", 2}}, "compatBluetoothConnectFailed"},
      {{{"connectType", "2"}}, "compatBluetoothConnectFailed"},
      {{{"connectType", 1}}, "reconnectFail"},
      {{{"connectType", 0}}, "reconnectFail"},
      {{{"connectType", "x"}}, "reconnectFail"},
      {nlohmann::ordered_json::object(), "reconnectFail"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(link_failure_words::reconnectFailedKey(c.entry), QLatin1String(c.key)) << c.entry.dump();
  }
}

// The phone's sources: its modules and the transport's phone and Bluetooth files.
bool isPhoneSource(const QString &relative) {
  static const QRegularExpression phone(
      QStringLiteral(R"(^app/mobile[a-z_]*/|^app/transport/(phone|ble)_[a-z_]*\.cpp$)"));
  return phone.match(relative).hasMatch() && !relative.contains(QLatin1String("/tests/"));
}

TEST(LinkFailureWords, NoPhoneSourceNamesTheFailureWordsItself) {
  const QString root = testing_support::sourceDir();
  const QRegularExpression literal(QStringLiteral(R"re("(reconnectFail|compatBluetoothConnectFailed)")re"));
  QStringList offenders;
  int scanned = 0;
  for (QDirIterator it(root + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    const QString relative = path.mid(root.size() + 1);
    if (!isPhoneSource(relative)) {
      continue;
    }
    ++scanned;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    if (literal.match(text).hasMatch()) {
      offenders << relative;
    }
  }
  EXPECT_GT(scanned, 50) << "the phone's sources were not found under " << root.toStdString();
  EXPECT_TRUE(offenders.isEmpty()) << "take the words from link_failure_words: "
                                   << offenders.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
