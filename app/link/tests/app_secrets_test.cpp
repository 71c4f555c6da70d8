/*
 * Checks how secrets are kept in split form and how the getters take them from the configuration.
 * _split deals the characters of a text alternately into two lists and masks each with its own
 * repeating XOR mask; _assemble reverses that. The getters return values held since the last load,
 * so a test that changes the configuration or the environment has to call reload() before it
 * looks. The configuration fixture clears both again after each of its tests.
 */
#include "link/app_secrets.h"

#include "core/app_config.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using app_secrets::_assemble;

// The even positions of the text come from first, masked by third, and the odd ones from second,
// masked by fourth. length counts the characters of the whole text and so decides how many entries
// of each half are read.
struct AssembleCase {
  QList<int> first, second, third, fourth;
  int length;
  QString expected;
};

// GoogleTest finds this by the argument's type and uses it in its messages, for instance "5 ->
// Hello", instead of dumping the bytes of the struct.
void PrintTo(const AssembleCase &c, std::ostream *os) {
  *os << c.length << " -> " << c.expected.toStdString();
}

class Assemble : public ::testing::TestWithParam<AssembleCase> {};

TEST_P(Assemble, InterleavesTheMaskedHalves) {
  const AssembleCase &c = GetParam();
  EXPECT_EQ(_assemble(c.first, c.second, c.third, c.fourth, c.length), c.expected);
}

// In the third case position 5 is entry k = 2 of second: 'z' ^ 6, undone by fourth[2 mod 3] = 6.
// Position 4 is entry 2 of first and uses third[2 mod 2] = 1. The last case has empty halves, so
// with length 0 no entry may be read.
INSTANTIATE_TEST_SUITE_P(
    AppSecrets, Assemble,
    ::testing::Values(
        // Length 5 takes first[0], second[0], first[1], second[1], first[2].
        AssembleCase{{'a', 'c', 'e'}, {'b', 'd'}, {0}, {0}, 5, "abcde"},
        // A zero mask of any size changes nothing; later entries of the halves stay unused.
        AssembleCase{{'H', 'l', 'o', 'Z'}, {'e', 'l', 'Z'}, {0, 0}, {0, 0, 0}, 5, "Hello"},
        // Masks repeat: third cycles over k mod 2, fourth over k mod 3.
        AssembleCase{
            {'a' ^ 1, 'b' ^ 2, 'c' ^ 1}, {'x' ^ 4, 'y' ^ 5, 'z' ^ 6}, {1, 2}, {4, 5, 6}, 6, "axbycz"},
        AssembleCase{{'p' ^ 7, 'q' ^ 7}, {'r' ^ 9, 's' ^ 9}, {7}, {9}, 4, "prqs"},
        AssembleCase{{}, {}, {1}, {1}, 0, ""}));

struct SplitCase {
  int length;
  int thirdSize;
  int fourthSize;
};

class SplitForm : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitForm, HoldsNoPlainCharacterAndAssemblesBack) {
  const auto [length, thirdSize, fourthSize] = GetParam();
  QString text;
  for (int i = 0; i < length; ++i) {
    // Gives printable characters from '!' to 'z'. 13 and 90 have no common factor, so no character
    // comes twice within 90 positions and a mix-up of positions can't go unnoticed.
    text.append(QChar('!' + (i * 13) % 90));
  }
  const app_secrets::SplitSecret split = app_secrets::_split(text, thirdSize, fourthSize);
  // An odd length leaves the extra character in the first half: 35 splits into 18 and 17.
  EXPECT_EQ(split.first.size(), (length + 1) / 2);
  EXPECT_EQ(split.second.size(), length / 2);
  EXPECT_EQ(split.third.size(), thirdSize);
  EXPECT_EQ(split.fourth.size(), fourthSize);
  for (int i = 0; i < length; ++i) {
    const int stored = (i % 2 == 0) ? split.first.at(i / 2) : split.second.at(i / 2);
    // A stored value equals its character exactly when the mask entry is 0, so this demands masks
    // without zeros. The halves are longer than the masks here, which brings each mask entry into
    // use.
    EXPECT_NE(stored, text.at(i).unicode()) << "position " << i << " kept in the clear";
  }
  EXPECT_EQ(_assemble(split.first, split.second, split.third, split.fourth, split.length), text);
}

// The four secrets' lengths with their mask sizes.
INSTANTIATE_TEST_SUITE_P(AppSecrets, SplitForm,
                         ::testing::Values(SplitCase{16, 2, 3}, SplitCase{24, 3, 3}, SplitCase{30, 3, 2},
                                           SplitCase{35, 3, 2}));

class SecretsFromConfig : public ::testing::Test {
 protected:
  // Runs after a failed assertion too. reload() comes last because it refills the held values;
  // called earlier, it would load the test's variables or configuration again and pass them on to
  // the next test.
  void TearDown() override {
    for (const char *name : {"ZANTOR_AES_CHANNEL_KEY", "ZANTOR_OSS_ACCESS_KEY_ID",
                             "ZANTOR_OSS_ACCESS_KEY_SECRET", "ZANTOR_CONFIG_ENCRYPT_SECRET"}) {
      qunsetenv(name);
    }
    core::AppConfig::setCurrent(nullptr);
    app_secrets::reload();
  }
};

TEST_F(SecretsFromConfig, GettersReturnTheEnvironmentValues) {
  // The four values have the lengths 16, 24, 30 and 35, the same as in the split cases, and differ
  // in their text, so a getter that returned another one's secret would fail.
  const QString channel = QString(16, QLatin1Char('c'));
  const QString keyId = QStringLiteral("id-") + QString(21, QLatin1Char('i'));
  const QString keySecret = QStringLiteral("secret-") + QString(23, QLatin1Char('s'));
  const QString configSecret = QStringLiteral("config-") + QString(28, QLatin1Char('f'));
  qputenv("ZANTOR_AES_CHANNEL_KEY", channel.toUtf8());
  qputenv("ZANTOR_OSS_ACCESS_KEY_ID", keyId.toUtf8());
  qputenv("ZANTOR_OSS_ACCESS_KEY_SECRET", keySecret.toUtf8());
  qputenv("ZANTOR_CONFIG_ENCRYPT_SECRET", configSecret.toUtf8());
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(core::AppConfig::Sources{}));
  app_secrets::reload();
  EXPECT_EQ(app_secrets::aesChannelKey(), channel);
  EXPECT_EQ(app_secrets::ossAccessKeyId(), keyId);
  EXPECT_EQ(app_secrets::ossAccessKeySecret(), keySecret);
  EXPECT_EQ(app_secrets::configEncryptSecret(), configSecret);
  // Loaded once: a later change of the environment counts only after reload().
  qputenv("ZANTOR_AES_CHANNEL_KEY", QByteArray(16, 'd'));
  EXPECT_EQ(app_secrets::aesChannelKey(), channel);
  // The AppConfig object is still the one set above; reload() alone is enough to see the changed
  // variable.
  app_secrets::reload();
  EXPECT_EQ(app_secrets::aesChannelKey(), QString(16, QLatin1Char('d')));
}

TEST_F(SecretsFromConfig, GettersReadAnInjectedDefaultsFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("zantor.json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the configuration is built from it.
  std::ofstream(path.toStdString()) << R"({"ossAccessKeyId": "injected-key-id-24-chars"})";
  core::AppConfig::setCurrent(std::make_shared<const core::AppConfig>(
      core::AppConfig::Sources{.userFile = {}, .defaultsFile = path, .useEnvironment = false}));
  app_secrets::reload();
  EXPECT_EQ(app_secrets::ossAccessKeyId(), QStringLiteral("injected-key-id-24-chars"));
  // A secret the file doesn't name reads as an empty string and raises no error here.
  EXPECT_EQ(app_secrets::configEncryptSecret(), QString());
}

}  // namespace
