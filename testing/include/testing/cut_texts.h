#pragma once

// For layout tests: the texts a window shows that are cut. Each visible widget is
// rendered alone onto a device whose paint engine keeps every run of text drawn with
// where it lies and the clip it was drawn in, so custom-painted controls are judged
// as they draw, like labels and buttons. A text is cut when
//  - it runs out of its widget or of the clip it was drawn in (a box too narrow, a
//    text laid past the edge, a line wrapped below the box's bottom);
//  - it runs out of a parent that does not scroll that way (a control wider than its
//    card or than the window);
//  - it is elided (an ellipsis the text itself does not hold);
//  - on a button with a face (a fill or an outline), it touches both of the face's
//    edges.
// And a visible widget that reaches past the window's sides makes the page wider than
// the window.

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QTextEdit>
#include <QTextItem>
#include <QWidget>

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <typeinfo>
#include <vector>

#include "testing/recording_paint_device.h"

namespace testing_support {

// One run of text as drawn: its box and the clip it was drawn in, in the widget's
// coordinates.
struct PlacedRun {
  QString text;
  QRectF box;
  QRectF clip;  // empty without a clip
};

class RunRecordingEngine final : public QPaintEngine {
 public:
  RunRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &) override {}
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
  void drawPath(const QPainterPath &path) override { keepFace(path.boundingRect()); }
  void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override {
    keepFace(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
  }
  void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
  void drawTextItem(const QPointF &p, const QTextItem &item) override {
    const QString text = item.text().trimmed();
    if (text.isEmpty()) {
      return;  // a glyph run without characters (an icon font): nothing to judge
    }
    QPainter *painter = this->painter();
    const QTransform placed = painter->combinedTransform();
    PlacedRun run;
    run.text = text;
    run.box =
        placed.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    if (painter->hasClipping()) {
      run.clip = placed.mapRect(painter->clipBoundingRect());
    }
    runs.push_back(run);
  }
  Type type() const override { return QPaintEngine::User; }
  std::vector<PlacedRun> runs;
  // The shapes drawn with a visible fill or outline: a button's face.
  std::vector<QRectF> faces;

 private:
  void keepFace(const QRectF &bounds) {
    QPainter *painter = this->painter();
    const bool filled = painter->brush().style() != Qt::NoBrush && painter->brush().color().alpha() > 0;
    const bool outlined = painter->pen().style() != Qt::NoPen && painter->pen().color().alpha() > 0;
    if (filled || outlined) {
      faces.push_back(painter->combinedTransform().mapRect(bounds));
    }
  }
};

class RunRecordingDevice final : public RecordingPaintDevice<RunRecordingEngine> {
 public:
  using RecordingPaintDevice::RecordingPaintDevice;
  const std::vector<PlacedRun> &runs() const { return engine().runs; }
  const std::vector<QRectF> &faces() const { return engine().faces; }
};

// What a widget draws itself (its children not): its runs of text and the face of a
// button, the widest shape it fills or outlines (empty when it draws none).
struct DrawnParts {
  std::vector<PlacedRun> runs;
  QRectF face;
};

inline DrawnParts drawnParts(QWidget *widget) {
  QGraphicsEffect *effect = widget->graphicsEffect();
  const bool fading = effect && effect->isEnabled();
  if (fading) {
    effect->setEnabled(false);  // an effect would hand the engine a picture, not its texts
  }
  RunRecordingDevice device(widget->size());
  widget->render(&device, QPoint(), QRegion(), {});
  if (fading) {
    effect->setEnabled(true);
  }
  DrawnParts parts{device.runs(), {}};
  for (const QRectF &face : device.faces()) {
    if (face.width() > parts.face.width()) {
      parts.face = face;
    }
  }
  return parts;
}

// Whether an ellipsis drawn is the text's own: a text of the interface that holds one
// ("Loading..."), its {placeholders} filled with anything.
class OwnEllipses {
 public:
  OwnEllipses() = default;
  explicit OwnEllipses(const QStringList &texts) {
    for (const QString &text : texts) {
      if (!hasEllipsis(text)) {
        continue;
      }
      QString pattern;
      static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]*\\}|%\\d"));
      qsizetype at = 0;
      for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pattern += QRegularExpression::escape(text.mid(at, m.capturedStart() - at)) + QStringLiteral(".*");
        at = m.capturedEnd();
      }
      pattern += QRegularExpression::escape(text.mid(at));
      _patterns.append(QRegularExpression(QStringLiteral("^\\s*") + pattern + QStringLiteral("\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption));
      _texts.append(text);
    }
  }
  static bool hasEllipsis(const QString &text) {
    return text.contains(QChar(0x2026)) || text.contains(QLatin1String("..."));
  }
  // True for a drawn text with an ellipsis that no text of the interface holds (a
  // line of a longer text counts as held).
  bool elided(const QString &drawn) const {
    if (!hasEllipsis(drawn)) {
      return false;
    }
    for (qsizetype i = 0; i < _patterns.size(); ++i) {
      if (_patterns[i].match(drawn).hasMatch() || _texts[i].contains(drawn)) {
        return false;
      }
    }
    return true;
  }

 private:
  QList<QRegularExpression> _patterns;
  QStringList _texts;
};

struct CutTextOptions {
  OwnEllipses ownEllipses;
  // How close a button's text may come to both its edges, in pixels.
  qreal buttonMargin = 2;
  // How far a text may stand out of its box before it is cut (antialiasing, a
  // descender into the box's border).
  qreal slack = 1.5;
  // How much of a line's height may lie below or above its box (a line box taller
  // than the glyphs in it).
  qreal verticalShare = 0.3;
  // Widgets whose texts are not judged (user text in an edit scrolls inside it).
  std::function<bool(QWidget *)> skip;
  // While the interface speaks another language: the texts that would show it in
  // English (see wrong_language_texts.h), and the widgets not judged for their
  // language. Empty: not looked for.
  QSet<QString> onlyEnglish;
  std::function<bool(QWidget *)> notForLanguage;
};

// A text of the widget, or the hint of a field, shown in English; empty when none.
inline QString englishFinding(QWidget *widget, const std::vector<PlacedRun> &runs, const QRectF &shown,
                              const QSet<QString> &onlyEnglish);

// Whether the widget is a button that draws its own label (by its class's name: many
// painted buttons have no meta-object of their own).
inline bool isButtonLike(QWidget *widget) {
  return widget->inherits("QAbstractButton") ||
         QString::fromLatin1(widget->metaObject()->className()).contains(QLatin1String("Button")) ||
         QString::fromLatin1(typeid(*widget).name()).contains(QLatin1String("Button"));
}

// Where an edit or a text area shows what the user typed: it scrolls inside them.
inline bool showsTypedText(QWidget *widget) {
  for (QWidget *w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QTextEdit *>(w) ||
        qobject_cast<QPlainTextEdit *>(w)) {
      return true;
    }
    if (w->isWindow()) {
      break;
    }
  }
  return false;
}

// A widget's name in a finding: class, object name, and its nearest named parent.
inline QString widgetName(QWidget *widget) {
  int status = 0;
  char *demangled = abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : typeid(*widget).name());
  std::free(demangled);
  if (!widget->objectName().isEmpty()) {
    name += QLatin1Char('#') + widget->objectName();
  }
  for (QWidget *w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
      name += QStringLiteral(" in ") + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') +
              w->objectName();
      break;
    }
  }
  return name;
}

// The part of widget its parents show (in its coordinates), and whether a parent that
// does not scroll sideways takes a side of it: a scroll area's viewport that scrolls
// sideways only clips what the user reaches by scrolling.
struct ShownPart {
  QRectF fixedRoom;  // what parents that do not scroll sideways leave
  QRectF shown;      // what is on screen
};

inline ShownPart shownPart(QWidget *widget) {
  ShownPart part{QRectF(widget->rect()), QRectF(widget->rect())};
  QPoint offset(0, 0);  // widget's origin in w's parent's coordinates
  for (QWidget *w = widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
    offset += w->pos();
    QWidget *parent = w->parentWidget();
    const QRectF parentRect = QRectF(parent->rect()).translated(-offset);
    part.shown &= parentRect;
    auto *area = qobject_cast<QAbstractScrollArea *>(parent->parentWidget());
    const bool viewport = area && area->viewport() == parent;
    QRectF room = parentRect;
    if (viewport) {
      // A viewport only clips what its bars reach; vertically it always scrolls.
      room.setTop(-1e6);
      room.setBottom(1e6);
      if (area->horizontalScrollBar()->maximum() > 0) {
        room.setLeft(-1e6);
        room.setRight(1e6);
      }
    }
    part.fixedRoom &= room;
  }
  return part;
}

// Whether widget reaches past the sides of what holds it on screen: the viewport of
// its scroll area (unless that scrolls sideways) or else the window.
inline bool reachesPast(QWidget *widget) {
  if (!widget || widget->isWindow()) {
    return false;
  }
  QWidget *within = widget->window();
  for (QWidget *w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget()); area && area->viewport() == w) {
      if (area->horizontalScrollBar()->maximum() > 0) {
        return false;  // the user scrolls to it
      }
      within = w;
      break;
    }
  }
  const QRect placed(widget->mapTo(within, QPoint(0, 0)), widget->size());
  const bool partlyShown = placed.right() >= 0 && placed.left() < within->width();
  return partlyShown && (placed.left() < -1 || placed.right() > within->width());
}

// The cut texts of window (a top-level widget) and of the widgets it shows, as
// "widget 'text': why", the first of each widget.
inline QStringList cutTexts(QWidget *window, const CutTextOptions &options = {}) {
  QStringList found;
  QList<QWidget *> tree = window->findChildren<QWidget *>();
  tree.prepend(window);
  for (QWidget *widget : tree) {
    if (!widget->isVisible() || widget->window() != window || widget->width() <= 0 || widget->height() <= 0) {
      continue;
    }
    const bool forCuts = !((options.skip && options.skip(widget)) || showsTypedText(widget));
    const bool forLanguage =
        !options.onlyEnglish.isEmpty() && !(options.notForLanguage && options.notForLanguage(widget));
    if (!forCuts && !forLanguage) {
      continue;
    }
    const ShownPart part = shownPart(widget);
    if (part.shown.isEmpty()) {
      continue;  // scrolled out of sight
    }
    if (!forCuts) {
      // Judged for its language alone: what it draws, unless that is the user's text.
      const QString english =
          englishFinding(widget, showsTypedText(widget) ? std::vector<PlacedRun>{} : drawnParts(widget).runs,
                         part.shown, options.onlyEnglish);
      if (!english.isEmpty()) {
        found << english;
      }
      continue;
    }
    const QString name = widgetName(widget);
    // Reaches past the window's sides (or its scroll area's, where that does not
    // scroll sideways); only the outermost such widget is named.
    if (widget != window && reachesPast(widget) && !reachesPast(widget->parentWidget())) {
      found << name + QStringLiteral(": reaches past the side of the %1 px window").arg(window->width());
    }
    const QRectF box(widget->rect());
    const qsizetype before = found.size();
    const DrawnParts drawn = drawnParts(widget);
    if (forLanguage) {
      const QString english = englishFinding(widget, drawn.runs, part.shown, options.onlyEnglish);
      if (!english.isEmpty()) {
        found << english;
      }
    }
    // A button's edges are those of its face: a flat text button has none to touch.
    const bool hasFace = isButtonLike(widget) && drawn.face.width() >= box.width() * 0.8;
    for (const PlacedRun &run : drawn.runs) {
      QRectF room = box;
      if (!run.clip.isEmpty()) {
        room &= run.clip;
      }
      if (!run.box.intersects(part.shown)) {
        continue;  // drawn where it is not on screen (a row scrolled out)
      }
      if (found.size() > before) {
        break;  // one finding names the widget
      }
      const QString what = name + QStringLiteral(" '") + run.text + QStringLiteral("'");
      const qreal tall = run.box.height() * options.verticalShare;
      if (run.box.left() < room.left() - options.slack || run.box.right() > room.right() + options.slack) {
        found << what +
                     QStringLiteral(": %1 px wide in %2 px of room").arg(run.box.width()).arg(room.width());
      } else if (run.box.top() < room.top() - tall || run.box.bottom() > room.bottom() + tall) {
        found << what + QStringLiteral(": lines %1..%2 in a room %3..%4 high")
                            .arg(run.box.top())
                            .arg(run.box.bottom())
                            .arg(room.top())
                            .arg(room.bottom());
      } else if (run.box.left() < part.fixedRoom.left() - options.slack ||
                 run.box.right() > part.fixedRoom.right() + options.slack) {
        found << what + QStringLiteral(": %1 px wide, the parents show %2 px")
                            .arg(run.box.width())
                            .arg(part.fixedRoom.width());
      } else if (options.ownEllipses.elided(run.text)) {
        found << what + QStringLiteral(": elided");
      } else if (hasFace && run.box.left() - drawn.face.left() < options.buttonMargin &&
                 drawn.face.right() - run.box.right() < options.buttonMargin) {
        found << what + QStringLiteral(": touches both edges of its %1 px button").arg(drawn.face.width());
      }
    }
  }
  return found;
}

inline QString englishFinding(QWidget *widget, const std::vector<PlacedRun> &runs, const QRectF &shown,
                              const QSet<QString> &onlyEnglish) {
  if (auto *field = qobject_cast<QLineEdit *>(widget);
      field && onlyEnglish.contains(field->placeholderText().trimmed())) {
    return widgetName(widget) + QStringLiteral(" hint '") + field->placeholderText() +
           QStringLiteral("': English");
  }
  if (showsTypedText(widget)) {
    return {};  // the user's own text
  }
  for (const PlacedRun &run : runs) {
    if (run.box.intersects(shown) && onlyEnglish.contains(run.text.trimmed())) {
      return widgetName(widget) + QStringLiteral(" '") + run.text + QStringLiteral("': English");
    }
  }
  return {};
}

}  // namespace testing_support
