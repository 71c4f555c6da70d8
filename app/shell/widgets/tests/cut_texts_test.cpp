// The cut-text finder the layout walks use, on small windows whose one control is
// whole or cut in one known way: a text wider than its label, a button whose label
// touches both its edges, an elided text, a card wider than the window, and the
// wholes beside them (a text that fits, an ellipsis the text holds, a row scrolled
// out of a list, a line edit's own text). And the finder of texts shown in English in
// another language.
#include "testing/cut_texts.h"
#include "testing/wrong_language_texts.h"

#include <QApplication>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A painted control that draws its text into a box of its own, as the program's
// custom-painted buttons do.
class PaintedButton : public QWidget {
 public:
  PaintedButton(const QString &text, int margin, QWidget *parent)
      : QWidget(parent), _text(text), _margin(margin) {}
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::darkGray);
    painter.drawText(rect().adjusted(_margin, 0, -_margin, 0), Qt::AlignCenter, _text);
  }

 private:
  QString _text;
  int _margin;
};

struct Fixture {
  const char *name;
  std::function<void(QWidget *)> build;  // into a 300 x 200 window
  const char *finding;                   // a part of the one finding, or "" for none
};

// Each fixture in its window: the finder names nothing, or one finding holding the
// fixture's part.
template <std::size_t N>
void expectFindings(const Fixture (&fixtures)[N], const std::function<QStringList(QWidget *)> &find) {
  for (const Fixture &f : fixtures) {
    SCOPED_TRACE(f.name);
    QWidget window;
    window.resize(300, 200);
    f.build(&window);
    window.show();
    const QStringList found = find(&window);
    if (*f.finding == 0) {
      EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    } else {
      ASSERT_EQ(found.size(), 1) << found.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(found[0].contains(QString::fromLatin1(f.finding))) << found[0].toStdString();
    }
  }
}

int textWidth(const QString &text) {
  return QFontMetrics(QApplication::font()).horizontalAdvance(text);
}

TEST(CutTexts, FindsEachKindOfCutAndPassesWholeTexts) {
  const QString longText = QStringLiteral("Problema de funcionamiento");
  const Fixture fixtures[] = {
      {"a label that fits",
       [&](QWidget *w) { (new QLabel(longText, w))->resize(textWidth(longText) + 8, 30); }, ""},
      {"a label too narrow for its text",
       [&](QWidget *w) { (new QLabel(longText, w))->resize(textWidth(longText) / 2, 30); }, "px wide in"},
      {"a painted button with room at its ends",
       [&](QWidget *w) { (new PaintedButton(longText, 0, w))->resize(textWidth(longText) + 20, 30); }, ""},
      {"a painted button whose text touches both edges",
       [&](QWidget *w) { (new PaintedButton(longText, 0, w))->resize(textWidth(longText), 30); },
       "both edges"},
      {"a flat text button (no face) as wide as its text",
       [&](QWidget *w) {
         auto *flat = new QPushButton(longText, w);
         flat->setStyleSheet(
             QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; }"));
         flat->resize(textWidth(longText), 30);
       },
       ""},
      {"a painted text laid into a box too narrow",
       [&](QWidget *w) { (new PaintedButton(longText, 30, w))->resize(textWidth(longText) + 20, 30); },
       "px wide in"},
      {"an elided text",
       [&](QWidget *w) {
         (new QLabel(QStringLiteral("Velocidad de i") + QChar(0x2026), w))->resize(200, 30);
       },
       "elided"},
      {"an ellipsis the interface's own text holds",
       [&](QWidget *w) { (new QLabel(QStringLiteral("Conectando a QV420..."), w))->resize(250, 30); }, ""},
      {"two wrapped lines in a box one line high",
       [&](QWidget *w) {
         auto *label = new QLabel(longText, w);
         label->setWordWrap(true);
         label->resize(textWidth(longText) * 2 / 3, QFontMetrics(label->font()).height());
       },
       "high"},
      {"a card wider than the window", [&](QWidget *w) { (new QWidget(w))->setGeometry(100, 0, 260, 40); },
       "reaches past the side"},
      {"a row scrolled out of a list",
       [&](QWidget *w) {
         auto *area = new QScrollArea(w);
         area->setGeometry(0, 0, 200, 60);
         auto *content = new QWidget;
         auto *rows = new QVBoxLayout(content);
         for (int i = 0; i < 12; ++i) {
           rows->addWidget(new QLabel(QStringLiteral("Row %1").arg(i)));
         }
         area->setWidget(content);
         area->setWidgetResizable(true);
       },
       ""},
      {"a line edit's long own text",
       [&](QWidget *w) { (new QLineEdit(longText + longText, w))->resize(60, 30); }, ""},
  };
  testing_support::CutTextOptions options;
  options.ownEllipses = testing_support::OwnEllipses({QStringLiteral("Conectando a {name}..."), longText});
  expectFindings(fixtures, [&](QWidget *window) { return testing_support::cutTexts(window, options); });
}

// English and Spanish tables of a few keys: a text only the English one holds is shown
// in the wrong language; a name both hold, a single letter and a user's typed text are
// not. Alone, and in the one pass that also looks for cuts.
TEST(EnglishTexts, FindsTheEnglishOnlyTextsOfALabelOrAFieldHint) {
  const QSet<QString> onlyEnglish = testing_support::onlyEnglish(
      {QStringLiteral("Utility"), QStringLiteral("Select rotation"), QStringLiteral("QV Script"),
       QStringLiteral("X")},
      {QStringLiteral("Utilidades"), QStringLiteral("Seleccione la rotación"), QStringLiteral("QV Script")});
  const Fixture fixtures[] = {
      {"a caption in English",
       [](QWidget *w) { (new QLabel(QStringLiteral("Utility"), w))->resize(200, 30); }, "'Utility': English"},
      {"the caption translated",
       [](QWidget *w) { (new QLabel(QStringLiteral("Utilidades"), w))->resize(200, 30); }, ""},
      {"a name both languages use",
       [](QWidget *w) { (new QLabel(QStringLiteral("QV Script"), w))->resize(200, 30); }, ""},
      {"an axis letter", [](QWidget *w) { (new QLabel(QStringLiteral("X"), w))->resize(200, 30); }, ""},
      {"a field's hint in English, behind the typed value",
       [](QWidget *w) {
         auto *field = new QLineEdit(QStringLiteral("90"), w);
         field->setPlaceholderText(QStringLiteral("Select rotation"));
         field->resize(200, 30);
       },
       "hint 'Select rotation'"},
      {"a typed text that happens to be English",
       [](QWidget *w) { (new QLineEdit(QStringLiteral("Utility"), w))->resize(200, 30); }, ""},
      {"a hidden caption in English",
       [](QWidget *w) {
         auto *label = new QLabel(QStringLiteral("Utility"), w);
         label->resize(200, 30);
         label->hide();
       },
       ""},
  };
  expectFindings(fixtures,
                 [&](QWidget *window) { return testing_support::englishTexts(window, onlyEnglish); });
  // The same in the layout walks' one pass, beside the cuts (none here).
  testing_support::CutTextOptions withCuts;
  withCuts.onlyEnglish = onlyEnglish;
  expectFindings(fixtures, [&](QWidget *window) { return testing_support::cutTexts(window, withCuts); });
}

}  // namespace
