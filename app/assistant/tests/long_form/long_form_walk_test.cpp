// Guided long answers walked on a stopped clock against the fake cloud: the shipped
// guides for the main roads, small documents of the test's own for the faults.
#include "assistant/long_form_view_model.h"
#include "assistant/omi_option_text.h"
#include "cloud/zantor_http_client.h"
#include "i18n/app_localization.h"
#include "support/omi_fixture.h"
#include "testing/source_dir.h"
#include "testing/task_wait.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The three texts passed to the selection error hook, kept so that a test can count the dialogs
// and compare their wording.
struct ShownDialog {
  QString title;
  QString message;
  QString confirmText;
};

// Serves guides from a temporary folder through the fake cloud and drives the view model as a user
// would: openGuide shows the first section, click picks an option by its label, and itemsText
// tells what the chat then holds.
class LongFormWalk : public OmiFixture {
 protected:
  void SetUp() override {
    OmiFixture::SetUp();
    controller->animateChat = false;
    // The hook is a static member and the lambda holds this fixture, so TearDown has to clear it
    // before the fixture goes away.
    LongFormViewModel::selectionErrorDialog = [this](QString title, QString message, QString confirmText) {
      dialogs.append({title, message, confirmText});
    };
    // The shipped guides, beside documents of the test's own.
    const QString shipped = testing_support::sourceDir() + QStringLiteral("/tools/cloud_sim/omi/files/docs");
    // The guides are copied so that writeDocument can add or replace files without touching the
    // source tree.
    for (const QString &language : {QStringLiteral("EN"), QStringLiteral("CN")}) {
      QDir(files.path()).mkpath(QStringLiteral("docs/") + language);
      for (const QString &name : QDir(shipped + QLatin1Char('/') + language).entryList(QDir::Files)) {
        QFile::copy(shipped + QLatin1Char('/') + language + QLatin1Char('/') + name,
                    files.filePath(QStringLiteral("docs/%1/%2").arg(language, name)));
      }
    }
    sim.setOmiFiles(files.path());
  }
  void TearDown() override {
    LongFormViewModel::selectionErrorDialog = nullptr;
    OmiFixture::TearDown();
  }

  LongFormViewModel &walk() { return controller->longForm(); }

  // Opening with WriteOnly empties an existing file, so a test may write the same name again for
  // its next case. Write the document before openGuide asks for it.
  void writeDocument(const QString &name, const QString &text) {
    QFile file(files.filePath(QStringLiteral("docs/EN/") + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }

  // A reply with a link block to the guide, rendered until the guide's first section
  // has been shown.
  void openGuide(const QString &name) {
    // Only the base address and the file name are filled in here; {language} stays in the text for
    // the code under test to replace.
    const QString reply =
        QStringLiteral("<link>\n%1/omi-files/docs/{language}/%2\n</link>").arg(sim.baseUrl(), name);
    RunningTask<void> rendering(controller->addMsgToController(reply, std::nullopt, false));
    ASSERT_TRUE(runUntil([&] { return rendering.done(); }, 10));
    ASSERT_TRUE(walk().longFormAnswerActive) << itemsText().join(QLatin1Char('|')).toStdString();
    settle();
  }

  // Lets every pause and line of the walk run out (three seconds on the test clock).
  void settle() {
    for (int i = 0; i < 60; ++i) {
      advance(50);
    }
  }

  // What the option button whose label starts with label sends.
  QString optionReply(const QString &label) const {
    // An option such as "1. Red#appCmd KeywordJump" is sent without its number, as "Red#appCmd
    // KeywordJump", and its label is "Red". The first label with the given start wins, so pass
    // enough words to tell the options apart.
    for (const QString &option : controller->longForm().currentAnswerOptions) {
      if (omiOptionLabel(omiOptionReply(option)).startsWith(label)) {
        return omiOptionReply(option);
      }
    }
    // ADD_FAILURE does not stop the test: the caller goes on with an empty reply, and later checks
    // may fail as a result of this one.
    ADD_FAILURE() << "no option " << label.toStdString() << " among "
                  << controller->longForm().currentAnswerOptions.join(QLatin1Char('|')).toStdString();
    return {};
  }

  // Carries out a choice and lets its pauses and lines run out.
  void choose(const QString &answer) {
    // The task has to finish before this scope ends. A test that must look at the middle of a step
    // starts handleLongFormAnswer itself instead of using choose.
    RunningTask<void> handling(walk().handleLongFormAnswer(answer));
    ASSERT_TRUE(runUntil([&] { return handling.done(); }, 10));
    settle();
  }
  void click(const QString &label) { choose(optionReply(label)); }

  bool shown(const QString &line) const { return itemsText().contains(QStringLiteral("system:") + line); }
  QString lastSystemLine() const {
    const QStringList items = itemsText();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
      if (it->startsWith(QLatin1String("system:"))) {
        // Seven is the length of "system:". The result is the whole item, which may run over
        // several lines, so callers often compare just its start.
        return it->mid(7);
      }
    }
    return {};
  }
  // Paths come in request order without the "/omi-files/" prefix, for example
  // "docs/EN/no_labels.txt", so a test can tell both which guide was fetched and from which
  // language folder.
  QStringList fileRequests() {
    QStringList paths;
    for (const auto &request : sim.requests()) {
      if (request.path.startsWith(QLatin1String("/omi-files/"))) {
        paths.append(request.path.mid(QStringLiteral("/omi-files/").size()));
      }
    }
    return paths;
  }

  QTemporaryDir files;
  QList<ShownDialog> dialogs;
};

TEST_F(LongFormWalk, AGuideIsShownSectionBySectionAndEndsWell) {
  openGuide(QStringLiteral("no_labels.txt"));
  EXPECT_TRUE(
      shown(QStringLiteral("Let us find out why no labels come out. Does the printer feed the labels "
                           "when you press the feed button?")));
  EXPECT_EQ(walk().longFormAnswer.size(), 4);
  EXPECT_EQ(walk().currentAnswerOptions.size(), 2);

  // Each step pauses before the section it leads to.
  RunningTask<void> jumping(walk().handleLongFormAnswer(optionReply(QStringLiteral("No, nothing moves"))));
  drain();
  // One millisecond short of the pause the old section must still be the last line; the next
  // millisecond releases the jump.
  advance(LongFormViewModel::kStepPauseMs - 1);
  EXPECT_FALSE(lastSystemLine().startsWith(QLatin1String("Open the cover")));
  advance(1);
  ASSERT_TRUE(runUntil([&] { return jumping.done(); }, 10));
  // Sections count from zero, so this option skips section 1, the one for labels that come out
  // blank.
  EXPECT_EQ(walk().longFormAnswerIndex, 2);
  EXPECT_TRUE(lastSystemLine().startsWith(QLatin1String("Open the cover and check")));
  settle();

  click(QStringLiteral("Labels feed now"));
  EXPECT_EQ(lastSystemLine(), i18n::tr(QStringLiteral("questionSuccessful")));
  EXPECT_FALSE(walk().longFormAnswerActive);
  EXPECT_TRUE(walk().longFormAnswer.isEmpty());
  EXPECT_TRUE(walk().currentAnswerOptions.isEmpty());
  EXPECT_FALSE(walk().lastLongFormAnswerSuccessful);  // only inner guides set it
  EXPECT_TRUE(dialogs.isEmpty());
}

// The document has a single section, so both of its jumps lead nowhere: 9 lies past the end and x
// is no number. The guide must stay open with its options unchanged, so that the user can choose
// again.
TEST_F(LongFormWalk, ChoicesThatDoNotFitOpenTheSelectionDialogAndChangeNothing) {
  writeDocument(QStringLiteral("jumps.txt"),
                QStringLiteral("Pick one\n<option>\n1. Far away#appCmd JumpTo:9\n"
                               "2. Nowhere#appCmd JumpTo:x\n</option>"));
  openGuide(QStringLiteral("jumps.txt"));
  const QStringList optionsBefore = walk().currentAnswerOptions;
  const QStringList itemsBefore = itemsText();

  struct Case {
    const char *name;
    QString answer;
    int index;  // the section number left behind
  };
  // The answer is matched with its command: "Far away" alone is refused although an option has
  // that label, and a known command under an unknown label is refused as well.
  const Case cases[] = {
      {"not among the options", QStringLiteral("Something else#appCmd JumpTo:0"), 0},
      {"no command", QStringLiteral("Far away"), 0},
      {"number that does not parse", QStringLiteral("Nowhere#appCmd JumpTo:x"), 0},
      // The number is kept, but nothing past the document is read.
      {"section the document lacks", QStringLiteral("Far away#appCmd JumpTo:9"), 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.clear();
    // Each case starts from section 0, so the index found afterwards comes from its own answer.
    walk().longFormAnswerIndex = 0;
    choose(c.answer);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].title, i18n::tr(QStringLiteral("selectionError")));
    EXPECT_EQ(dialogs[0].message, i18n::tr(QStringLiteral("selectionErrorMessage")));
    EXPECT_EQ(dialogs[0].confirmText, i18n::tr(QStringLiteral("DEF_LANG_YES")));
    EXPECT_EQ(walk().longFormAnswerIndex, c.index);
    EXPECT_EQ(walk().currentAnswerOptions, optionsBefore);
    EXPECT_TRUE(walk().longFormAnswerActive);
    EXPECT_EQ(itemsText(), itemsBefore);
  }
}

// The reply is one of the offered options and carries a command mark, so it passes the checks that
// open the dialog; the unknown command word is then dropped without a line in the chat.
TEST_F(LongFormWalk, ACommandNamingNothingKnownDoesNothing) {
  writeDocument(QStringLiteral("odd.txt"),
                QStringLiteral("Pick\n<option>\n1. Odd#appCmd Wiggle:3\n</option>"));
  openGuide(QStringLiteral("odd.txt"));
  const QStringList itemsBefore = itemsText();
  click(QStringLiteral("Odd"));
  EXPECT_EQ(itemsText(), itemsBefore);
  EXPECT_TRUE(dialogs.isEmpty());
  EXPECT_TRUE(walk().longFormAnswerActive);
}

struct InnerGuideCase {
  const char *name;
  const char *language;   // the program's language code
  const char *outer;      // the folder of the outer guide
  const char *inner;      // the folder of the inner guide
  const char *open;       // the outer option that opens the inner guide
  const char *blank;      // the inner option leading to its section 1
  const char *good;       // the inner option that ends it well
  const char *continued;  // the first words of the outer section after the opener
};

class InnerGuide : public LongFormWalk, public ::testing::WithParamInterface<InnerGuideCase> {};

// Follows one full round trip: opening the inner guide puts the outer one on the
// multiLongFormAnswer stack, and a good ending takes it off again. The section counts, four inside
// and three outside, show which guide is loaded.
TEST_P(InnerGuide, EndingWellContinuesTheOuterGuideAfterTheSectionThatOpenedIt) {
  const InnerGuideCase &c = GetParam();
  const QString language = QString::fromLatin1(c.language);
  // The lambda copies the language, so it does not depend on this test's local variable when it is
  // called later.
  ZantorHttpClient::setLanguageCodeProvider([language] { return language; });
  const QString outerPath = QStringLiteral("docs/%1/print_problems.txt").arg(c.outer);
  QDir(files.path()).mkpath(QFileInfo(files.filePath(outerPath)).path());
  // QFile::copy does not overwrite, so this matters for a language without a shipped guide, such
  // as CS; where the file is already there, the shipped text stays in use.
  QFile::copy(files.filePath(QStringLiteral("docs/EN/print_problems.txt")), files.filePath(outerPath));
  openGuide(QStringLiteral("print_problems.txt"));
  click(QString::fromUtf8(c.open));
  EXPECT_EQ(fileRequests(), (QStringList{outerPath, QStringLiteral("docs/%1/no_labels.txt").arg(c.inner)}));
  EXPECT_TRUE(itemsText().contains(QStringLiteral("system:") + i18n::tr(QStringLiteral("switchLink"))));
  EXPECT_FALSE(controller->showLoading);
  ASSERT_EQ(walk().multiLongFormAnswer.size(), 1);
  // The saved index is already the section to resume at: the opener was section 0, so 1 is stored,
  // and the walk returns to it unchanged.
  EXPECT_EQ(walk().multiLongFormAnswerIndex, QList<int>{1});
  EXPECT_EQ(walk().longFormAnswer.size(), 4);  // the inner guide

  // Two clicks are needed, because the good ending is offered in the inner guide's section 1 and
  // not in its first section.
  click(QString::fromUtf8(c.blank));
  click(QString::fromUtf8(c.good));
  EXPECT_TRUE(walk().lastLongFormAnswerSuccessful);
  EXPECT_TRUE(walk().longFormAnswerActive);
  EXPECT_EQ(walk().longFormAnswerIndex, 1);
  EXPECT_EQ(walk().longFormAnswer.size(), 3);  // the outer guide again
  EXPECT_TRUE(walk().multiLongFormAnswer.isEmpty());
  EXPECT_TRUE(walk().multiLongFormAnswerIndex.isEmpty());
  EXPECT_TRUE(lastSystemLine().startsWith(QString::fromUtf8(c.continued))) << lastSystemLine().toStdString();
}

// The Czech row uses English labels because its outer guide is the English text copied into
// docs/CS. It is the row where the two folders differ.
INSTANTIATE_TEST_SUITE_P(Languages, InnerGuide,
                         ::testing::Values(InnerGuideCase{"English", "en", "EN", "EN", "No labels come out",
                                                          "Yes, labels come out blank", "Labels print now",
                                                          "Good, the labels come out again."},
                                           InnerGuideCase{"Chinese", "zh", "CN", "CN", "不出标签",
                                                          "会，但标签是空白的", "现在能打印了",
                                                          "很好，标签又能出来了。"},
                                           // Inner guides are asked for in English or Chinese only.
                                           InnerGuideCase{"Czech", "cs", "CS", "EN", "No labels come out",
                                                          "Yes, labels come out blank", "Labels print now",
                                                          "Good, the labels come out again."}),
                         [](const auto &info) { return std::string(info.param.name); });

// A bad ending inside does not return to the outer guide: the saved guides and their indexes are
// dropped together with the open one, and the success flag stays false.
TEST_F(LongFormWalk, AnInnerGuideEndingBadlyEndsTheWholeWalk) {
  openGuide(QStringLiteral("print_problems.txt"));
  click(QStringLiteral("No labels come out"));
  click(QStringLiteral("No, nothing moves"));
  click(QStringLiteral("Still nothing"));
  EXPECT_FALSE(walk().longFormAnswerActive);
  EXPECT_FALSE(walk().lastLongFormAnswerSuccessful);
  EXPECT_TRUE(walk().multiLongFormAnswer.isEmpty());
  EXPECT_TRUE(walk().multiLongFormAnswerIndex.isEmpty());
  EXPECT_TRUE(walk().longFormAnswer.isEmpty());
  // The apology carries the contact form.
  const QString apology = i18n::tr(QStringLiteral("questionUnsuccessful"));
  // Just the part of the apology before its first line break is looked for as a line of its own;
  // the contact form is checked as a separate item.
  EXPECT_TRUE(shown(apology.section(QLatin1Char('\n'), 0, 0)));
  EXPECT_TRUE(itemsText().contains(QStringLiteral("getUserInfo:")));
}

// With one section the index saved on opening is 1, equal to the section count. The good ending
// restores it, finds no section there and shows the error text with number 3, without a selection
// dialog.
TEST_F(LongFormWalk, AnInnerGuideOpenedFromTheLastSectionHasNothingToComeBackTo) {
  writeDocument(
      QStringLiteral("last.txt"),
      QStringLiteral("Only section\n<option>\n1. Deeper#appCmd SwitchLink:%1/omi-files/docs/{language}/"
                     "no_labels.txt\n</option>")
          .arg(sim.baseUrl()));
  openGuide(QStringLiteral("last.txt"));
  click(QStringLiteral("Deeper"));
  click(QStringLiteral("Yes, labels come out blank"));
  click(QStringLiteral("Labels print now"));
  EXPECT_EQ(lastSystemLine(), i18n::tr(QStringLiteral("longQuestionError")) + QStringLiteral(" 3"));
  EXPECT_EQ(walk().longFormAnswerIndex, 1);
  EXPECT_TRUE(dialogs.isEmpty());
}

// The requested flag separates a link that is fetched and fails from one that is turned down
// before a request reaches the fake.
struct FailedLinkCase {
  const char *name;
  QString target;  // after "SwitchLink:"; "${BASE}" is the fake's address
  bool requested;
};

class FailedInnerGuide : public LongFormWalk, public ::testing::WithParamInterface<FailedLinkCase> {};

// The outer guide must not be left on the stack after a failed switch, or a later good ending
// would return to a guide that is still open. The switchLink line is already in the chat when the
// failure follows it.
TEST_P(FailedInnerGuide, ShowsTheFailureAndStaysInTheOuterGuide) {
  const FailedLinkCase &c = GetParam();
  QString target = c.target;
  target.replace(QStringLiteral("${BASE}"), sim.baseUrl());
  writeDocument(
      QStringLiteral("outer.txt"),
      QStringLiteral("Outer\n<option>\n1. Go#appCmd SwitchLink:%1\n</option>\n-----split-----\nNext")
          .arg(target));
  openGuide(QStringLiteral("outer.txt"));
  click(QStringLiteral("Go"));
  EXPECT_EQ(lastSystemLine(), i18n::tr(QStringLiteral("requestFailed")));
  EXPECT_TRUE(itemsText().contains(QStringLiteral("system:") + i18n::tr(QStringLiteral("switchLink"))));
  EXPECT_FALSE(controller->showLoading);
  EXPECT_FALSE(controller->sendButtonHighlight);
  EXPECT_TRUE(walk().multiLongFormAnswer.isEmpty());
  EXPECT_EQ(walk().longFormAnswer.size(), 2);
  // The outer guide itself accounts for one request; a second one appears when the inner link was
  // really tried.
  EXPECT_EQ(fileRequests().size(), c.requested ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Links, FailedInnerGuide,
    ::testing::Values(FailedLinkCase{"Missing", QStringLiteral("${BASE}/omi-files/docs/EN/gone.txt"), true},
                      FailedLinkCase{"LocalFile", QStringLiteral("file:///etc/hostname"), false},
                      FailedLinkCase{"NotAnAddress", QStringLiteral("somewhere else"), false}),
    [](const auto &info) { return std::string(info.param.name); });

// The fault makes the fake accept the request and give no answer, so the time limit is what ends
// the download.
TEST_F(LongFormWalk, AnInnerGuideThatNeverArrivesIsGivenUpAfterThirtySeconds) {
  writeDocument(
      QStringLiteral("outer.txt"),
      QStringLiteral("Outer\n<option>\n1. Go#appCmd SwitchLink:%1/omi-files/docs/EN/slow.txt\n</option>")
          .arg(sim.baseUrl()));
  writeDocument(QStringLiteral("slow.txt"), QStringLiteral("Never seen"));
  sim.setOmiFileFault(QStringLiteral("docs/EN/slow.txt"),
                      cloud_sim::OmiFileFault{cloud_sim::OmiFileFault::Kind::NeverAnswer});
  openGuide(QStringLiteral("outer.txt"));
  RunningTask<void> handling(walk().handleLongFormAnswer(optionReply(QStringLiteral("Go"))));
  // The clock is moved after the second request has arrived, so the timeout is measured on a
  // download that is under way.
  ASSERT_TRUE(runUntil([&] { return fileRequests().size() == 2; }));
  EXPECT_TRUE(controller->showLoading);
  advance(long_answer_download::kTimeoutMs - 1);
  EXPECT_FALSE(handling.done());
  advance(1);
  ASSERT_TRUE(runUntil([&] { return handling.done(); }));
  EXPECT_FALSE(controller->showLoading);
  // The task is done before its last line is sure to be shown; settling lets the failure text come
  // out.
  settle();
  EXPECT_EQ(lastSystemLine(), i18n::tr(QStringLiteral("requestFailed")));
}

// Each click adds a keyword until the closing option picks the one list line that holds them all:
// Red, then Blinking, leaves the open print head and not the empty roll.
TEST_F(LongFormWalk, KeywordsNarrowTheListDownToOneLine) {
  openGuide(QStringLiteral("status_light.txt"));
  click(QStringLiteral("Red"));
  EXPECT_EQ(walk().keywordCache, QStringList{QStringLiteral("Red")});
  // One click leaves a single keyword in the cache but two entries in usedAnswerOptions, so the
  // two lists must not be taken for parallel ones.
  EXPECT_EQ(walk().usedAnswerOptions.size(), 2);
  EXPECT_EQ(walk().longFormAnswerIndex, 1);
  EXPECT_TRUE(shown(QStringLiteral("Is the light blinking or steady?")));

  click(QStringLiteral("Blinking"));
  EXPECT_TRUE(walk().keywordCache.isEmpty());
  EXPECT_EQ(walk().longFormAnswerIndex, 2);
  EXPECT_TRUE(
      shown(QStringLiteral("Red and blinking: the print head is open. Close the cover firmly until it "
                           "clicks.")));
  EXPECT_FALSE(shown(QStringLiteral("Red and steady: the labels have run out. Load a new roll.")));
  click(QStringLiteral("That helped"));
  EXPECT_EQ(lastSystemLine(), i18n::tr(QStringLiteral("questionSuccessful")));
}

// Red is offered in both sections. The second click finds it among the options used before, so the
// index stays at 1, the keyword is not added twice, and the section is shown again after the
// alreadySelected line.
TEST_F(LongFormWalk, AKeywordOfferedBeforeRepeatsTheSection) {
  writeDocument(
      QStringLiteral("again.txt"),
      QStringLiteral("Colour?\n<option>\n1. Red#appCmd KeywordJump\n</option>\n-----split-----\n"
                     "Blinking?\n<option>\n1. Red#appCmd KeywordJump\n2. Yes#appCmd KeywordJump:end\n"
                     "</option>"));
  openGuide(QStringLiteral("again.txt"));
  click(QStringLiteral("Red"));
  ASSERT_EQ(walk().longFormAnswerIndex, 1);
  click(QStringLiteral("Red"));
  EXPECT_EQ(walk().longFormAnswerIndex, 1);
  EXPECT_EQ(walk().keywordCache, QStringList{QStringLiteral("Red")});
  EXPECT_TRUE(shown(i18n::tr(QStringLiteral("alreadySelected"))));
  EXPECT_EQ(lastSystemLine().left(9), QStringLiteral("Blinking?"));
}

// The two end marks are treated differently: "#appcmd keywordlist:END" still closes the list, but
// the text after it is not found, and the step ends with error 4. A list without a match is
// milder: it reports the miss and goes on to "After".
TEST_F(LongFormWalk, KeywordMarkersAreFoundInAnyCaseButTheRestOnlyAfterTheExactEndMark) {
  struct Case {
    const char *name;
    QString list;
    QString expected;  // the last line shown
    QString chosen;    // shown before it, when the step succeeds
  };
  const QString failed = i18n::tr(QStringLiteral("longQuestionError")) + QStringLiteral(" 4");
  const Case cases[] = {
      {"exact",
       QStringLiteral("#appCmd KeywordList:begin\nblue: one\nred: two\n#appCmd KeywordList:end\nAfter"),
       QStringLiteral("After"), QStringLiteral("red: two")},
      {"begin in another case",
       QStringLiteral("#APPCMD keywordlist:BEGIN\nred: two\n#appCmd KeywordList:end\nAfter"),
       QStringLiteral("After"), QStringLiteral("red: two")},
      {"end in another case",
       QStringLiteral("#appCmd KeywordList:begin\nred: two\n#appcmd keywordlist:END\nAfter"),
       failed,
       {}},
      {"no list", QStringLiteral("Nothing to pick from"), failed, {}},
      {"no line matches",
       QStringLiteral("#appCmd KeywordList:begin\nblue: one\n#appCmd KeywordList:end\nAfter"),
       QStringLiteral("After"), i18n::tr(QStringLiteral("selectKeywordListError"))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one controller, so old lines would satisfy shown() and the previous guide
    // would still be open without these two resets.
    controller->chatItems.clear();
    walk().reset();
    // The option already carries KeywordJump:end, so a single click both stores Red and picks from
    // the list in section 1. It matches "red: two" whatever the case.
    writeDocument(
        QStringLiteral("list.txt"),
        QStringLiteral("Colour?\n<option>\n1. Red#appCmd KeywordJump:end\n</option>\n-----split-----\n") +
            c.list);
    openGuide(QStringLiteral("list.txt"));
    click(QStringLiteral("Red"));
    EXPECT_EQ(lastSystemLine(), c.expected) << itemsText().join(QLatin1Char('|')).toStdString();
    if (!c.chosen.isEmpty()) {
      EXPECT_TRUE(shown(c.chosen));
    }
    EXPECT_TRUE(dialogs.isEmpty());
  }
}

// Calls handleKeywordJumpEnd directly on state set by hand, to see the returned text before it is
// rendered: the chosen line, a line break, then what follows the end mark.
TEST_F(LongFormWalk, TheEndOfAKeywordStep) {
  struct Case {
    const char *name;
    QStringList cache;
    QString expected;
  };
  const QString section = QStringLiteral(
      "#appCmd KeywordList:begin\nRed and blinking: open\nRed and steady: empty\n#appCmd "
      "KeywordList:end\nTail");
  // For the keywords " RED " and "steady" the blinking line has the first but not the second, so
  // the search moves on to "Red and steady: empty". With no keyword there is nothing to miss, and
  // the first candidate wins.
  const Case cases[] = {
      // The begin mark's own line is the first candidate: its empty rest.
      {"no keyword", {}, QStringLiteral("\nTail")},
      {"both keywords, any case, trimmed",
       {QStringLiteral(" RED "), QStringLiteral("steady")},
       QStringLiteral("Red and steady: empty\nTail")},
      {"no line has them all",
       {QStringLiteral("green")},
       i18n::tr(QStringLiteral("selectKeywordListError")) + QStringLiteral("\nTail")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    walk().longFormAnswer = {QStringLiteral("before"), section};
    walk().longFormAnswerIndex = 1;
    walk().keywordCache = c.cache;
    // One used option is put in so that the check below can tell a cleared list from one that was
    // empty from the start; a successful pick must leave it in place.
    walk().usedAnswerOptions = {QStringLiteral("1. Red#appCmd KeywordJump")};
    EXPECT_EQ(walk().handleKeywordJumpEnd(), std::optional<QString>(c.expected));
    EXPECT_TRUE(walk().keywordCache.isEmpty());
    // A failed narrowing starts the keywords over.
    EXPECT_EQ(walk().usedAnswerOptions.isEmpty(),
              c.expected.startsWith(i18n::tr(QStringLiteral("selectKeywordListError"))));
  }
  // The answer still has two sections, so index 2 is the first one past the end, and the result is
  // nullopt instead of a text.
  walk().longFormAnswerIndex = 2;
  EXPECT_EQ(walk().handleKeywordJumpEnd(), std::nullopt);
}

// A typed message clears the open guide and its options but leaves the stack with its saved index
// 1.
TEST_F(LongFormWalk, ATypedMessageLeavesTheGuideButKeepsTheOuterOnes) {
  openGuide(QStringLiteral("print_problems.txt"));
  click(QStringLiteral("No labels come out"));
  ASSERT_EQ(walk().multiLongFormAnswer.size(), 1);
  // Set by hand because the flag is false at this point; finding it still true afterwards shows
  // that typing does not touch it.
  walk().lastLongFormAnswerSuccessful = true;
  RunningTask<void> typing(controller->sendChatText(QStringLiteral("something else"), true));
  ASSERT_TRUE(runUntil([&] { return typing.done(); }, 10));
  EXPECT_FALSE(walk().longFormAnswerActive);
  EXPECT_TRUE(walk().longFormAnswer.isEmpty());
  EXPECT_TRUE(walk().currentAnswerOptions.isEmpty());
  EXPECT_EQ(walk().multiLongFormAnswer.size(), 1);
  EXPECT_EQ(walk().multiLongFormAnswerIndex, QList<int>{1});
  EXPECT_TRUE(walk().lastLongFormAnswerSuccessful);
}

// A scripted answer opens the guide; the option clicks go through the chat as the
// option buttons send them, and every section is kept like a fresh reply.
TEST_F(LongFormWalk, AScriptedGuideIsClickedThroughToTheEnd) {
  QString error;
  // ${BASE} is filled in by the fake and {language} by the program, so the same script works
  // whatever port the fake has.
  ASSERT_TRUE(sim.setOmiScript(
      R"({"rules": [{"match": {"any": true},
          "answer": "Let us go through it.\n<link>\n${BASE}/omi-files/docs/{language}/no_labels.txt\n</link>"}]})",
      &error))
      << error.toStdString();
  RunningTask<void> asking(controller->sendChatText(QStringLiteral("no labels"), true));
  // Being active is not enough: optionReply needs the options, which can come later than the
  // guide's opening.
  ASSERT_TRUE(
      runUntil([&] { return walk().longFormAnswerActive && !walk().currentAnswerOptions.isEmpty(); }, 50));
  settle();
  for (const char *label : {"Yes, labels come out blank", "Still blank", "The print is visible"}) {
    // Sent through sendChatText and not handleLongFormAnswer, so the active guide has to pick the
    // reply up from the chat. The user's line shows the label without the command.
    RunningTask<void> clicking(controller->sendChatText(optionReply(QString::fromUtf8(label))));
    ASSERT_TRUE(runUntil([&] { return clicking.done(); }, 10));
    settle();
    EXPECT_TRUE(itemsText().contains(QStringLiteral("user:") + QString::fromUtf8(label)));
  }
  EXPECT_EQ(lastSystemLine(), i18n::tr(QStringLiteral("questionSuccessful")));
  EXPECT_FALSE(walk().longFormAnswerActive);
  EXPECT_TRUE(dialogs.isEmpty());

  QStringList answers;
  for (const auto &request : sim.requestsTo(QStringLiteral("/api/omi/messages"))) {
    const auto message = nlohmann::ordered_json::parse(request.body.toStdString());
    // The log holds both sides of the chat; messages not marked is_received are the user's own and
    // are left out of the comparison.
    if (message.at("is_received").get<bool>()) {
      // Trimming comes before the cut to 20 characters, so an expected start such as "Let us find
      // out why " keeps its closing space.
      answers.append(QString::fromStdString(message.at("payload").get<std::string>()).trimmed().left(20));
    }
  }
  // The link reply itself is not kept; each section and the ending are.
  EXPECT_EQ(answers,
            (QStringList{QStringLiteral("Let us find out why "), QStringLiteral("The labels move but "),
                         QStringLiteral("Raise the darkness b"),
                         i18n::tr(QStringLiteral("questionSuccessful")).left(20)}));
}

}  // namespace
