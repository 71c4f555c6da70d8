#include "assistant_pages/enhanced_text_reveal_effect.h"
#include "assistant_pages/omi_text_entries.h"
#include "assistant_pages/url_opener.h"
#include "mobile_pages/show_mobile_dialog_tips.h"
#include "mobile_pages/toast_manager.h"
#include "support/pieces_fixture.h"
#include "testing/drawn_texts.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numbers>

namespace {

class RevealEffect : public PiecesFixture {
 protected:
  EnhancedTextRevealEffect *make(const QString &text, qint64 durationMs,
                                 AnimationUnit unit = AnimationUnit::word, bool selectable = false) {
    EnhancedTextRevealEffect::Params params;
    params.text = text;
    params.font = QFont(QStringLiteral("Inter"));
    params.font.setPixelSize(15);
    params.durationMs = durationMs;
    params.unit = unit;
    params.strategy = FlyingCharactersStrategy{12, std::numbers::pi / 2, true, 8};
    params.selectable = selectable;
    auto *effect = new EnhancedTextRevealEffect(params, host.get());
    effect->move(10, 10);
    effect->resize(effect->sizeHint());
    return effect;
  }
  static double unitValue(EnhancedTextRevealEffect *e, int i) {
    return e->manager().valueAt(i, e->progress());
  }
};

TEST_F(RevealEffect, ZeroDurationShowsEverythingAtOnce) {
  auto *effect = make(QStringLiteral("see https://shop.example.com/x now"), 0);
  EXPECT_TRUE(effect->isRevealVisible());
  for (int i = 0; i < effect->manager().unitCount(); ++i) {
    EXPECT_DOUBLE_EQ(unitValue(effect, i), 1) << i;
  }
}

TEST_F(RevealEffect, RunsOverTheDurationOfCreationOnly) {
  auto *effect = make(QStringLiteral("abcde"), 800, AnimationUnit::character);
  effect->setDuration(5000);  // no effect
  advance(400);
  EXPECT_GT(unitValue(effect, 0), 0.99);
  EXPECT_DOUBLE_EQ(unitValue(effect, 4), 0);
  advance(400);
  EXPECT_DOUBLE_EQ(effect->progress(), 1);
  EXPECT_DOUBLE_EQ(unitValue(effect, 4), 1);
  // A new text after completion shows at once.
  effect->setText(QStringLiteral("vwxyz!"));
  EXPECT_EQ(effect->manager().unitCount(), 6);
  EXPECT_DOUBLE_EQ(unitValue(effect, 5), 1);
}

TEST_F(RevealEffect, TriggerFalseReversesThenShowsNothingAndTrueReplays) {
  auto *effect = make(QStringLiteral("abc"), 800, AnimationUnit::character);
  advance(800);
  effect->setTrigger(false);
  advance(400);
  EXPECT_NEAR(effect->progress(), 0.5, 0.03);
  EXPECT_TRUE(effect->isRevealVisible());
  advance(400);
  EXPECT_FALSE(effect->isRevealVisible());
  EXPECT_EQ(effect->sizeHint(), QSize(0, 0));
  effect->setTrigger(true);
  EXPECT_TRUE(effect->isRevealVisible());
  EXPECT_DOUBLE_EQ(effect->progress(), 0);
  advance(800);
  EXPECT_DOUBLE_EQ(effect->progress(), 1);
}

TEST_F(RevealEffect, EmptyTextShowsNothing) {
  for (AnimationUnit unit : {AnimationUnit::character, AnimationUnit::word}) {
    auto *effect = make(QString(), 0, unit);
    EXPECT_EQ(effect->manager().unitCount(), 0);
    EXPECT_EQ(effect->sizeHint().height(), 0);
  }
}

TEST_F(RevealEffect, CompletedWordRevealIsSelectablePlainText) {
  const QString hostile =
      QStringLiteral("<b>bold</b> <img src=\"file:///etc/passwd\"> <a href=\"https://x.io\">x</a>");
  host->show();
  auto *effect = make(hostile, 800, AnimationUnit::word, true);
  EXPECT_FALSE(effect->isSelectable());
  advance(800);
  ASSERT_TRUE(effect->isSelectable());
  effect->selectAll();
  EXPECT_EQ(effect->selectedText(), hostile);  // the mark-up as it stands, never rendered
  // A drag selects what it passes over; a click afterwards clears the selection.
  const int y = int(effect->unitRect(0).center().y());
  QTest::mousePress(effect, Qt::LeftButton, {}, QPoint(1, y));
  QTest::mouseMove(effect, QPoint(int(effect->unitRect(0).left() + 60), y));
  QTest::mouseRelease(effect, Qt::LeftButton, {}, QPoint(int(effect->unitRect(0).left() + 60), y));
  const QString dragged = effect->selectedText();
  EXPECT_FALSE(dragged.isEmpty());
  EXPECT_TRUE(hostile.startsWith(dragged)) << dragged.toStdString();
  QTest::mouseClick(effect, Qt::LeftButton, {}, QPoint(1, y));
  EXPECT_TRUE(effect->selectedText().isEmpty());
}

// How a tapped link ends: the dialog's answer and the browser's.
struct TapCase {
  const char *name;
  const char *text;
  bool confirm;
  bool browserOpens;
  std::vector<const char *> opened;
  bool toast;
};

class LinkTap : public RevealEffect, public ::testing::WithParamInterface<TapCase> {};

TEST_P(LinkTap, OpensOnlyAfterTheConfirmation) {
  const TapCase &c = GetParam();
  QStringList opened;
  const bool answer = c.browserOpens;
  url_opener::setOpener([&opened, answer](const QUrl &url) {
    opened << url.toString();
    return answer;
  });
  host->show();
  auto *effect = make(QString::fromUtf8(c.text), 0);
  ASSERT_GE(effect->manager().unitCount(), 2);
  const QRectF link = effect->unitRect(1);
  ASSERT_FALSE(link.isEmpty());
  QTest::mouseClick(effect, Qt::LeftButton, {}, link.center().toPoint());
  advance(300);
  ASSERT_NE(ShowMobileDialogTips::shownDialog(), nullptr);
  ShowMobileDialogTips::dismissCurrentDialog(c.confirm ? MobileDialogResult::confirm
                                                       : MobileDialogResult::cancel);
  advance(300);
  QStringList expected;
  for (const char *url : c.opened) {
    expected << QString::fromLatin1(url);
  }
  EXPECT_EQ(opened, expected);
  EXPECT_EQ(
      ToastManager::instance().isShown() && ToastManager::instance().text() == QStringLiteral("无法打开链接"),
      c.toast);
  url_opener::setOpener({});
}

INSTANTIATE_TEST_SUITE_P(
    Taps, LinkTap,
    ::testing::Values(TapCase{"Confirmed",
                              "see https://shop.example.com/x now",
                              true,
                              true,
                              {"https://shop.example.com/x"},
                              false},
                      TapCase{"CapitalSchemeUnchanged",
                              "go HTTPS://SHOP.EXAMPLE.COM/X",
                              true,
                              true,
                              {"https://shop.example.com/X"},
                              false},
                      TapCase{"Cancelled", "see https://shop.example.com/x now", false, true, {}, false},
                      TapCase{"NoBrowser",
                              "see https://shop.example.com/x now",
                              true,
                              false,
                              {"https://shop.example.com/x"},
                              true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RevealEffect, CharacterModeHasNoTappableLink) {
  QStringList opened;
  url_opener::setOpener([&opened](const QUrl &url) {
    opened << url.toString();
    return true;
  });
  host->show();
  auto *effect = make(QStringLiteral("https://shop.example.com/x"), 0, AnimationUnit::character);
  QTest::mouseClick(effect, Qt::LeftButton, {}, effect->unitRect(3).center().toPoint());
  advance(300);
  EXPECT_EQ(ShowMobileDialogTips::shownDialog(), nullptr);
  EXPECT_TRUE(opened.isEmpty());
  url_opener::setOpener({});
}

// A one-line answer of a mebibyte is shaped once and cut into line-sized pieces; every
// frame of its reveal draws only the lines in view, whatever it received.
TEST_F(RevealEffect, ALongAnswerInAnyScriptIsMeasuredAndShapedOnlyWhereSeen) {
  // Long runs of scripts the primary font may lack: hundreds of lines of pieces, one a
  // character for Chinese and emoji.
  const QString texts[] = {QString(20000, QChar(0x6253)), QString::fromUcs4(U"\U0001F600").repeated(20000),
                           QStringLiteral("\u0645\u0631\u062D\u0628\u0627 ").repeated(4000)};
  for (const QString &text : texts) {
    auto *effect = make(text, 800, AnimationUnit::word, true);
    ASSERT_GT(effect->pieceCount(), 300);
    EXPECT_EQ(effect->shapedCount(), 0) << "glyphs taken before anything was drawn";
    EXPECT_EQ(effect->placedCount(), 0) << "pieces placed along their lines before anything was drawn";
    QImage frame(400, 690, QImage::Format_ARGB32_Premultiplied);
    for (int step = 0; step <= 10; ++step) {
      QPainter painter(&frame);
      effect->render(&painter, QPoint(), QRegion(0, 0, 400, 690));
      painter.end();
      advance(80);
    }
    EXPECT_GT(effect->lastPaintCharacters(), 0);
    EXPECT_GT(effect->shapedCount(), 0);
    EXPECT_LT(effect->shapedCount(), effect->pieceCount() / 4);
    EXPECT_GT(effect->placedCount(), 0);
    EXPECT_LT(effect->placedCount(), effect->pieceCount() / 4);
    // The end of the answer, scrolled to, is placed and drawn there.
    const int height = effect->sizeHint().height();
    QImage end(400, 40, QImage::Format_ARGB32_Premultiplied);
    end.fill(Qt::transparent);
    QPainter painter(&end);
    effect->render(&painter, QPoint(), QRegion(0, height - 40, 400, 40));
    painter.end();
    EXPECT_NE(end, [&] {
      QImage empty(end.size(), end.format());
      empty.fill(Qt::transparent);
      return empty;
    }()) << "nothing drawn at the end of the answer";
    delete effect;
  }
}

// Units flying in fade through their pens: a glyph drawn at a painter opacity below one
// is blended pixel run by pixel run, which for the tall glyphs of ideographs and emoji
// costs tens of times a plain draw, on every frame of every reveal.
TEST_F(RevealEffect, FadingUnitsAreDrawnThroughTranslucentPensNotThePaintersOpacity) {
  for (const QString &text : {QString(600, QChar(0x6253)), QStringLiteral("fading words ").repeated(60)}) {
    auto *effect = make(text, 800, AnimationUnit::word);
    advance(240);  // mid-reveal: some units in place, some on their way, some not yet
    testing_support::TextRecordingDevice recorder(QSize(400, 690));
    {
      QPainter painter(&recorder);
      effect->render(&painter, QPoint(), QRegion(0, 0, 400, 690));
    }
    const auto &draws = recorder.draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(std::count_if(draws.cbegin(), draws.cend(), [](const auto &d) { return d.opacity < 1; }), 0)
        << "of " << draws.size() << " texts drawn";
    EXPECT_TRUE(std::any_of(draws.cbegin(), draws.cend(), [](const auto &d) { return d.pen.alpha() < 255; }))
        << "no unit was drawn on its way in";
    delete effect;
  }
}

TEST_F(RevealEffect, ALongAnswerIsShapedOnceAndAFrameDrawsOnlyWhatIsInView) {
  const QString text =
      QStringLiteral("Start ") + QString(1048576, QLatin1Char('y')) + QStringLiteral("\nEnd line");
  auto *effect = make(text, 800, AnimationUnit::word, true);
  ASSERT_EQ(effect->manager().unitCount(), 1);
  EXPECT_EQ(effect->shapingPasses(), 1);
  // Line-sized pieces: as many as the lines it fills, each no wider than a line.
  const int lineHeight = int(effect->unitRect(0).height());
  ASSERT_GT(lineHeight, 0);
  EXPECT_GT(effect->pieceCount(), 1048576 / 100);
  EXPECT_GE(effect->sizeHint().height(), effect->pieceCount() * lineHeight - lineHeight);
  EXPECT_LE(effect->sizeHint().width(), 380 + 2);
  const int viewHeight = 690;
  qsizetype mostPerFrame = 0;
  QImage frame(400, viewHeight, QImage::Format_ARGB32_Premultiplied);
  for (int step = 0; step <= 10; ++step) {
    QPainter painter(&frame);
    effect->render(&painter, QPoint(), QRegion(0, 0, 400, viewHeight));
    painter.end();
    mostPerFrame = std::max(mostPerFrame, effect->lastPaintCharacters());
    advance(80);
  }
  EXPECT_EQ(effect->shapingPasses(), 1);
  EXPECT_GT(mostPerFrame, 0);
  // The lines in view (and those a unit flies in from) at most: a line of 380 pixels
  // holds well under 200 characters.
  EXPECT_LE(mostPerFrame, (viewHeight / lineHeight + 4) * 200);
  // The end of the answer is there, on the last line, and selectable with the rest.
  ASSERT_TRUE(effect->isSelectable());
  effect->selectAll();
  EXPECT_EQ(effect->selectedText(), text);
  QPainter painter(&frame);
  effect->render(&painter, QPoint(0, 0), QRegion(0, effect->height() - viewHeight, 400, viewHeight));
  painter.end();
  EXPECT_GT(effect->lastPaintCharacters(), 0);
  EXPECT_EQ(effect->shapingPasses(), 1);

  // As an answer it is shown in parts, each short enough to be one screen element, and
  // together as tall as the whole.
  controller->animateChat = false;
  auto *bubble = new OmiSystemText(text, host.get());
  // The first part at once, the others each in a turn of the event loop of its own:
  // no turn lays out the whole answer.
  EXPECT_EQ(bubble->reveals().size(), 1);
  EXPECT_TRUE(bubble->hasPendingParts());
  QCoreApplication::sendPostedEvents(bubble, QEvent::MetaCall);
  EXPECT_EQ(bubble->reveals().size(), 2);
  for (int turn = 0; turn < 100 && bubble->hasPendingParts(); ++turn) {
    drain();
  }
  EXPECT_FALSE(bubble->hasPendingParts());
  ASSERT_GT(bubble->reveals().size(), 2);
  int total = 0;
  for (EnhancedTextRevealEffect *part : bubble->reveals()) {
    EXPECT_LT(part->sizeHint().height(), 100000);
    total += part->sizeHint().height();
  }
  bubble->resize(bubble->sizeHint());
  EXPECT_GE(bubble->height(), total - 16);
}

// A text taller than one screen element may be is revealed in parts that together are
// the text: cut at a line break or a blank near the end of a part, never in a link.
TEST(RevealParts, PartsMakeUpTheTextAndKeepLinksWhole) {
  const QString link = QStringLiteral("https://help.example.com/guide/load-the-roll");
  struct Case {
    const char *name;
    QString text;
    qsizetype maxLength;
    QStringList parts;
  };
  const std::vector<Case> cases = {
      {"short", QStringLiteral("Open the cover."), 100, {QStringLiteral("Open the cover.")}},
      {"at a line break",
       QString(80, 'a') + "\n" + QString(50, 'b'),
       100,
       {QString(80, 'a'), QString(50, 'b')}},
      {"at a blank",
       QString(80, 'a') + " " + QString(50, 'b'),
       100,
       {QString(80, 'a') + " ", QString(50, 'b')}},
      {"hard, no blank", QString(250, 'y'), 100, {QString(100, 'y'), QString(100, 'y'), QString(50, 'y')}},
      {"never in a link", QString(90, 'a') + link, 100, {QString(90, 'a'), link}},
      {"a surrogate pair whole",
       QString(99, 'a') + QStringLiteral("\U0001F600") + "b",
       100,
       {QString(99, 'a'), QStringLiteral("\U0001F600") + "b"}},
      // A line of ideographs may break between any two, but not before its comma.
      {"a CJK line where a line may break",
       QString(99, QChar(0x6211)) + QChar(0xFF0C) + QString(50, QChar(0x6211)),
       99,
       {QString(98, QChar(0x6211)), QString(1, QChar(0x6211)) + QChar(0xFF0C) + QString(50, QChar(0x6211))}},
      // "क्ष" three times: a consonant, a virama and a consonant are one conjunct.
      {"a conjunct whole",
       QStringLiteral("\u0915\u094D\u0937\u0915\u094D\u0937\u0915\u094D\u0937"),
       4,
       {QStringLiteral("\u0915\u094D\u0937"), QStringLiteral("\u0915\u094D\u0937"),
        QStringLiteral("\u0915\u094D\u0937")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OmiSystemText::revealParts(c.text, c.maxLength), c.parts);
  }
}

// An unbroken run gets its break opportunities only between whole characters: never
// inside a conjunct or before a mark, whatever the script.
TEST(RevealLongRuns, BreaksFallBetweenWholeCharactersOnly) {
  const struct {
    const char *name;
    QString word;
  } cases[] = {
      {"Devanagari conjuncts", QStringLiteral("\u092F\u0915\u094D\u0937\u0924\u094D\u0930\u093F")},
      {"marks after a letter", QStringLiteral("e\u0301a\u0308o\u0302")},
      {"emoji with a modifier", QStringLiteral("\U0001F44D\U0001F3FD\U0001F600")},
  };
  QFont font;
  font.setPixelSize(16);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString shown = c.word.repeated(60);
    const QString laid = EnhancedTextRevealEffect::withBreaksInLongRuns(shown, font, 90);
    ASSERT_GT(laid.count(QChar(0x200B)), 2) << "the run was not broken at all";
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, shown);
    qsizetype original = 0;
    for (const QChar ch : laid) {
      if (ch != QChar(0x200B)) {
        ++original;
        continue;
      }
      graphemes.setPosition(original);
      EXPECT_TRUE(graphemes.isAtBoundary()) << "a break inside a character at " << original;
      EXPECT_NE(QChar::combiningClass(shown.at(original - 1).unicode()), 9)
          << "a break after a virama at " << original;
    }
    EXPECT_EQ(original, shown.size());
  }
}

// Every line of an answer runs left to right, as it was written: bidirectional
// controls in an answer are drawn as nothing and reorder nothing.
TEST_F(RevealEffect, BidirectionalControlsDoNotReorderAnAnswer) {
  host->show();
  const auto drawn = [this](const QString &text) {
    auto *bubble = new OmiSystemText(text, host.get());
    advance(800);  // the reveal complete
    bubble->resize(bubble->sizeHint());
    QImage image(bubble->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    bubble->render(&image);
    delete bubble;
    return image;
  };
  const QString zws(QChar(0x200B));
  const QImage inOrder = drawn(QStringLiteral("Pay to: ") + zws + QStringLiteral("gnp.exe\nnext line"));
  const QImage reversed = drawn(QStringLiteral("Pay to: ") + zws + QStringLiteral("exe.png\nnext line"));
  ASSERT_NE(inOrder, reversed);  // the fixture can tell the two orders apart
  for (const char16_t control : {u'\u202E', u'\u202D', u'\u202B', u'\u2067', u'\u200F', u'\u061C'}) {
    SCOPED_TRACE(int(control));
    const QString hostile =
        QStringLiteral("Pay to: ") + QChar(control) + QStringLiteral("gnp.exe\nnext line");
    EXPECT_EQ(drawn(hostile), inOrder);
    EXPECT_EQ(EnhancedTextRevealEffect::displayText(hostile).size(), hostile.size());
  }
  auto *shown =
      new OmiSystemText(QStringLiteral("Pay to: ") + QChar(0x202E) + QStringLiteral("gnp.exe"), host.get());
  advance(800);
  grab(shown, QStringLiteral("system_text_bidi_controls"));
}

// The system text and the greeting, mid-reveal and complete, in English and Chinese.
class RevealScreens : public PiecesFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RevealScreens, SystemTextAndGreeting) {
  useLanguage(GetParam());
  const QString lang = GetParam() == 0 ? QStringLiteral("en") : QStringLiteral("zh");
  const QString text =
      GetParam() == 0
          ? QStringLiteral(
                "Open the cover and lift the roll holder. Guide: https://help.example.com/load now.")
          : QStringLiteral("打开上盖，抬起纸卷架。指南：https://help.example.com/load 请查看。");
  auto *system = new OmiSystemText(text, host.get());
  system->resize(380, 120);
  ASSERT_NE(system->reveal(), nullptr);
  advance(400);
  grab(system, QStringLiteral("system_text_mid_") + lang);
  advance(400);
  grab(system, QStringLiteral("system_text_done_") + lang);
  EXPECT_TRUE(system->reveal()->isSelectable());
  auto *greeting = new OmiGreetingPrompt(GetParam() == 0 ? QStringLiteral("Hi, I am OMI. How can I help?")
                                                         : QStringLiteral("你好，我是 OMI，有什么可以帮你？"),
                                         host.get());
  advance(650);
  grab(greeting, QStringLiteral("greeting_") + lang);
  EXPECT_FALSE(greeting->reveal()->isSelectable());
}

INSTANTIATE_TEST_SUITE_P(Languages, RevealScreens, ::testing::Values(0, 1));

}  // namespace
