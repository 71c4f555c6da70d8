// The contact report: what it takes off the chat, how it names its uploads, the log
// archive, and the report sent to the fake cloud with its object storage.
#include "assistant/upload_oss.h"
#include "assistant/user_report_parts.h"
#include "assistant/user_report_view_model.h"
#include "link/globals.h"
#include "support/omi_fixture.h"
#include "support/oss_test_settings.h"
#include "support/zip_entries.h"
#include "testing/task_wait.h"

#include <QFile>
#include <QUrl>

namespace {

// Builds chat items from their kinds alone. The text follows from the kind, so "user" gets
// "user-text"; a space stays empty, which the report's history shows as {space: }.
ChatItems itemsOf(const QStringList &kinds) {
  ChatItems items;
  for (const QString &kind : kinds) {
    items << ChatItem(kind, kind == QLatin1String("space") ? QString() : kind + QStringLiteral("-text"));
  }
  return items;
}

// Reduces items to their kinds for comparison, so a difference in text alone goes unnoticed.
QStringList kindsOf(const ChatItems &items) {
  QStringList kinds;
  for (const ChatItem &item : items) {
    kinds << item.kind();
  }
  return kinds;
}

// A file that cannot be opened gives the single entry <missing>, so it cannot be mistaken for an
// archive with no entries.
QStringList zipEntries(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? testing_support::zipEntries(file.readAll())
                                        : QStringList{QStringLiteral("<missing>")};
}

// The six items of the contact form, in order. The tests for removing the form and the chat in
// chatWithForm both build on this run.
const QStringList kForm = {QStringLiteral("tag"),   QStringLiteral("getUserInfo"), QStringLiteral("tag"),
                           QStringLiteral("space"), QStringLiteral("space"),       QStringLiteral("space")};

TEST(UserReportParts, OnlyTheContactFormLeavesTheConversation) {
  // These five hold spaces of their own, so removing items by kind instead of by their place in
  // the form would show up as a shorter list.
  const QStringList five = {QStringLiteral("user"), QStringLiteral("space"), QStringLiteral("system"),
                            QStringLiteral("space"), QStringLiteral("option")};
  const struct {
    const char *name;
    QStringList before;
    QStringList after;
  } cases[] = {
      {"the form at the end", five + kForm, five},
      {"typed on after the form", five + kForm + QStringList{"user", "space"},
       five + QStringList{"user", "space"}},
      {"no form", five, five},
      {"only the form", kForm, {}},
      {"two forms: the last goes", kForm + five + kForm, kForm + five},
  };
  // In the row with two forms, 6 + 5 + 6 = 17 items go in and 11 come out: the earlier form stays.
  // In the typed-on row the two items after the form move up behind the five.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kindsOf(user_report::withoutContactForm(itemsOf(c.before))), c.after);
  }
}

TEST(UserReportParts, ANameIsOneSafeSegmentOfTheObjectKey) {
  // Each character that would split or break the key becomes one underscore, so a/b?c gives a_b_c,
  // and the percent sign of %20 goes while its digits stay. An empty name, "." and ".." name no
  // usable segment and become "user". Dots inside a name, spaces and accented letters are kept.
  const struct {
    QString name;
    QString segment;
  } cases[] = {
      {QStringLiteral("a/b?c"), QStringLiteral("a_b_c")},
      {QStringLiteral("x\\y#z%20"), QStringLiteral("x_y_z_20")},
      {QStringLiteral("tab\there"), QStringLiteral("tab_here")},
      {QStringLiteral(".."), QStringLiteral("user")},
      {QStringLiteral("."), QStringLiteral("user")},
      {QString(), QStringLiteral("user")},
      {QStringLiteral("Zoë Novák"), QStringLiteral("Zoë Novák")},
      {QStringLiteral("a..b"), QStringLiteral("a..b")},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(user_report::safeNameSegment(c.name), c.segment) << c.name.toStdString();
  }
}

TEST(UserReportParts, TheDeviceInformationAndTheMediaAddressesInTheirWrittenForms) {
  const nlohmann::ordered_json info = {{"deviceSN", "ZT01"}, {"dpi", 203}, {"wifi", true}, {"note", nullptr}};
  // The written form is not JSON: keys and texts stand without quotes, fields keep their order,
  // and a null value is written as the word null.
  EXPECT_EQ(user_report::writtenMap(info),
            QStringLiteral("{deviceSN: ZT01, dpi: 203, wifi: true, note: null}"));
  EXPECT_EQ(user_report::writtenMap(nlohmann::ordered_json::object()), QStringLiteral("{}"));
  // Each address ends with a comma and a line break, the last one too, so two addresses give two
  // of each and an empty list gives an empty text.
  EXPECT_EQ(user_report::mediaAddresses({QStringLiteral("u1"), QStringLiteral("u2")}),
            QStringLiteral("u1,\nu2,\n"));
  EXPECT_EQ(user_report::mediaAddresses({}), QString());
}

// The printer's network names and passwords never leave with a report, at any depth.
TEST(UserReportParts, SecretFieldsAreLeftOutOfThePrinterInformation) {
  // The names vary in case and in what surrounds the telling word, and they also sit inside a list
  // and a nested object. Only the matching fields go: the saved network keeps isIpv4Dhcp and the
  // network object keeps its port.
  const nlohmann::ordered_json info = nlohmann::ordered_json::parse(R"({
    "deviceSN": "ZT01", "ssid": "Office", "password": "hunter2", "APPassword": "hotspot",
    "wifiSsid": "Lab", "settingsPassword": "0000",
    "wifiSavedList": [{"ssid": "Floor", "password": "floor-pass", "isIpv4Dhcp": true}],
    "network": {"PASSWD": "x", "clientSecret": "y", "port": 9100}
  })");
  const nlohmann::ordered_json kept = user_report::withoutSecrets(info);
  EXPECT_EQ(kept,
            nlohmann::ordered_json::parse(R"({"deviceSN": "ZT01", "wifiSavedList": [{"isIpv4Dhcp": true}],
                                                     "network": {"port": 9100}})"));
  // The text made from the kept fields is searched for the secret values, which would also reveal
  // one that survived under another field name.
  const QString written = user_report::writtenMap(kept);
  for (const char *secret : {"Office", "hunter2", "hotspot", "Lab", "floor-pass", "0000"}) {
    EXPECT_FALSE(written.contains(QLatin1String(secret))) << secret;
  }
  // Null information comes back as null, not as an empty object.
  EXPECT_EQ(user_report::withoutSecrets(nlohmann::ordered_json()), nlohmann::ordered_json());
}

TEST(UserReportParts, TheLogArchiveHoldsEachDeliveredFileUnderItsOwnName) {
  QTemporaryDir dir;
  // QFile creates no folders, so the subfolder must be there before error/error.log can be opened
  // for writing.
  QDir().mkpath(dir.filePath(QStringLiteral("error")));
  for (const char *name : {"main.log", "error/error.log"}) {
    QFile file(dir.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("line of ") + name);
  }
  // The third path handed over below, trace/trace.log, was never written. It is passed over
  // without an error and the archive holds the other two.
  const QString zip = dir.filePath(QStringLiteral("logs.zip"));
  QString error;
  ASSERT_TRUE(user_report::writeLogArchive(
      zip,
      {dir.filePath(QStringLiteral("main.log")), dir.filePath(QStringLiteral("error/error.log")),
       dir.filePath(QStringLiteral("trace/trace.log"))},
      &error))
      << error.toStdString();
  EXPECT_EQ(zipEntries(zip), (QStringList{QStringLiteral("main.log"), QStringLiteral("error.log")}));
  // Writing to the same path again replaces the archive: the two entries from before are gone, and
  // an empty list of files still counts as success.
  ASSERT_TRUE(user_report::writeLogArchive(zip, {}, &error));
  EXPECT_EQ(zipEntries(zip), QStringList());
  // A folder that cannot take the archive: an error, no file.
  EXPECT_FALSE(
      user_report::writeLogArchive(dir.filePath(QStringLiteral("no/such/folder/logs.zip")), {}, &error));
  EXPECT_FALSE(error.isEmpty());
}

// A report from the chat to the fake cloud and its object storage; no printer unless
// a test connects one.
class UserReport : public OmiFixture {
 protected:
  void SetUp() override {
    OmiFixture::SetUp();
    storage = std::make_unique<testing_support::OssTestSettings>(sim);
  }
  void TearDown() override {
    // The storage settings were built on the fixture's cloud after its SetUp, so they go before
    // its TearDown.
    storage.reset();
    OmiFixture::TearDown();
  }
  // Writes a file into the test's own folder and returns its path. The local QFile closes on
  // return, so the bytes are on disk before the caller uses the path.
  QString attachment(const QString &name, const QByteArray &bytes) {
    QFile file(files.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  }
  // The chat as the contact form leaves it: five items, then the form.
  void chatWithForm() {
    // The whole list is replaced, so each round of a looping test starts from the same eleven
    // items, whatever notices the round before added.
    controller->chatItems =
        itemsOf(QStringList{QStringLiteral("user"), QStringLiteral("space"), QStringLiteral("system"),
                            QStringLiteral("space"), QStringLiteral("option")} +
                kForm);
  }
  // Tells only whether the task ended in time, not whether the report was accepted; a refusal has
  // to be read from the chat.
  bool record(const QString &name, const QString &email, const QString &phone,
              const QStringList &attached = {}) {
    RunningTask<void> running(controller->recordUserInfo(name, email, phone, attached));
    return runUntil([&] { return running.done(); }, 50);
  }
  // Null when nothing was posted, which is why the caller asserts an object before it reads
  // fields.
  nlohmann::ordered_json feedbackBody() {
    const auto posts = sim.requestsTo(QStringLiteral("/api/feedback"));
    return posts.isEmpty() ? nlohmann::ordered_json()
                           : nlohmann::ordered_json::parse(posts.last().body.toStdString());
  }
  // The prepared chat already holds one system text, so tests look at the end of this list to find
  // the notices a report has added.
  QStringList systemTexts() const {
    QStringList texts;
    for (const ChatItem &item : controller->chatItems) {
      if (item.kind() == QLatin1String("system")) {
        texts << item.content();
      }
    }
    return texts;
  }

  QTemporaryDir files;
  std::unique_ptr<testing_support::OssTestSettings> storage;
};

TEST_F(UserReport, AnEmptyFieldSendsNothing) {
  // Each row leaves a different one of the three fields empty, so each of them is shown to be
  // required by itself.
  for (const auto &[name, email, phone] :
       {std::tuple{"", "a@b.c", "1"}, std::tuple{"Ann", "", "1"}, std::tuple{"Ann", "a@b.c", ""}}) {
    chatWithForm();
    ASSERT_TRUE(record(QString::fromUtf8(name), QString::fromUtf8(email), QString::fromUtf8(phone)));
    EXPECT_EQ(systemTexts().last(), i18n::tr(QStringLiteral("infoNotCompleted")));
  }
  // Counted after all three rounds, so a request from any of them would show. It also makes the
  // count of 1 further down belong to the blank fields alone.
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/feedback")), 0);
  EXPECT_TRUE(sim.acceptedKeys().isEmpty());
  // Blanks count as filled in.
  chatWithForm();
  ASSERT_TRUE(record(QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")));
  EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/feedback")), 1);
}

TEST_F(UserReport, TheReportCarriesTheConversationAndTheAttachmentsWithoutAPrinter) {
  chatWithForm();
  const QString first = attachment(QStringLiteral("one.png"), QByteArray("picture one"));
  const QString second = attachment(QStringLiteral("two.mp4"), QByteArray("video two"));
  // The name holds a slash and a question mark on purpose: the object keys must carry Ann_Lee_x,
  // while the report's name field keeps what was typed.
  ASSERT_TRUE(record(QStringLiteral("Ann/Lee?x"), QStringLiteral("ann@example.com"),
                     QStringLiteral("+420 123"), {first, second}));
  const QStringList keys = sim.acceptedKeys();
  // keys[0] and keys[1] are read further down, so any other count has to end the test here.
  ASSERT_EQ(keys.size(), 2) << sim.rejections().join(';').toStdString();
  for (const QString &key : keys) {
    EXPECT_TRUE(key.contains(QStringLiteral("/Ann_Lee_x/media/"))) << key.toStdString();
  }
  // The uploads arrive in the order the files were attached, and the addresses in the report rely
  // on that same order.
  EXPECT_EQ(sim.uploadedFiles(), (QList<QByteArray>{"picture one", "video two"}));

  const nlohmann::ordered_json body = feedbackBody();
  ASSERT_TRUE(body.is_object());
  QStringList order;
  // ordered_json keeps the fields as they stood in the posted text, so this loop checks the order
  // sent and not an alphabetical one.
  for (const auto &[key, value] : body.items()) {
    order << QString::fromStdString(key);
  }
  EXPECT_EQ(order, (QStringList{"question_resource", "name", "phone", "email", "printer_info", "chat_history",
                                "user_media_paths", "user_input"}));
  // The report goes out without an authorization header.
  EXPECT_TRUE(sim.requestsTo(QStringLiteral("/api/feedback")).last().header("authorization").isEmpty());
  EXPECT_EQ(body["question_resource"], "omi");
  EXPECT_EQ(body["user_input"], "userinput is null");
  EXPECT_EQ(body["name"], "Ann/Lee?x");
  EXPECT_EQ(body["email"], "ann@example.com");
  EXPECT_EQ(body["phone"], "+420 123");
  EXPECT_FALSE(body.contains("log_path"));  // no printer, no logs
  const QString media = QString::fromStdString(body["user_media_paths"].get<std::string>());
  // Both addresses are in the form mediaAddresses gives, so the second also ends with a comma and
  // a line break.
  EXPECT_EQ(media, sim.ossUrl() + QLatin1Char('/') + keys[0] + QStringLiteral(",\n") + sim.ossUrl() +
                       QLatin1Char('/') + keys[1] + QStringLiteral(",\n"));
  // The five items stay, the form went, the recorded notice came after.
  const QString history = QString::fromStdString(body["chat_history"].get<std::string>());
  // Only the beginning is compared, up to where the notice's text starts, since that text comes
  // from the translations.
  EXPECT_TRUE(
      history.startsWith(QStringLiteral("[{user: user-text}, {space: }, {system: system-text}, {space: }, "
                                        "{option: option-text}, {system: ")))
      << history.toStdString();
  EXPECT_FALSE(history.contains(QStringLiteral("getUserInfo")));
  EXPECT_EQ(systemTexts().last(), i18n::tr(QStringLiteral("infoHasRecord")));

  // The log shows lengths, never what was typed.
  EXPECT_EQ(logged(QStringLiteral("[UserInfo] name.len=9, email.len=15, phone.len=8")), 1);
  // The logged lengths are those of the typed values: Ann/Lee?x has 9 characters, the email 15 and
  // the phone 8.
  EXPECT_FALSE(log.contains(QStringLiteral("ann@example.com")));
  EXPECT_FALSE(log.contains(QStringLiteral("+420 123")));
}

TEST_F(UserReport, AFailedUploadOrReportSaysSoInTheChat) {
  // The last number is how many reports reach the cloud. A refused upload stops the work before
  // the report is posted, so 0; a refused report has been posted by then, so 1.
  const struct {
    const char *name;
    int ossStatus;
    int feedbackStatus;
    int feedbackPosts;
  } cases[] = {{"storage refuses", 403, 200, 0}, {"report refused", 200, 500, 1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    sim.setOssStatus(c.ossStatus);
    sim.setFeedbackStatus(c.feedbackStatus);
    // The cloud keeps counting across both rounds, so only the difference belongs to this one.
    const int before = sim.countOf(QStringLiteral("POST /api/feedback"));
    chatWithForm();
    ASSERT_TRUE(record(QStringLiteral("Ann"), QStringLiteral("a@b.c"), QStringLiteral("1"),
                       {attachment(QStringLiteral("one.png"), QByteArray("x"))}));
    EXPECT_EQ(sim.countOf(QStringLiteral("POST /api/feedback")) - before, c.feedbackPosts);
    const QStringList texts = systemTexts();
    // Guards the access to the last but one text below.
    ASSERT_GE(texts.size(), 2);
    // The notice that the details were recorded comes first and stays in the chat; the failure is
    // added after it, with the same words in both cases.
    EXPECT_EQ(texts.at(texts.size() - 2), i18n::tr(QStringLiteral("infoHasRecord")));
    EXPECT_EQ(texts.last(), i18n::tr(QStringLiteral("submissionFailedCheckNetwork")));
  }
}

TEST_F(UserReport, TheUploadedAddressEncodesTheNamesSegment) {
  const QString file = attachment(QStringLiteral("a.txt"), QByteArray("x"));
  // The slash in the folder argument stays a separator, while the name is percent-encoded as
  // UTF-8: ë becomes %C3%AB, the space %20 and á %C3%A1.
  RunningTask<QString> running(UploadOss::upload(file, QStringLiteral("Zoë Novák/media")));
  ASSERT_TRUE(runUntil([&] { return running.done(); }));
  const QString address = running.take();
  EXPECT_TRUE(address.contains(QStringLiteral("/Zo%C3%AB%20Nov%C3%A1k/media/"))) << address.toStdString();
  // Strict mode does not repair a badly encoded address as Qt's default mode would, so the address
  // has to be valid as it stands.
  EXPECT_TRUE(QUrl(address, QUrl::StrictMode).isValid());
}

}  // namespace
