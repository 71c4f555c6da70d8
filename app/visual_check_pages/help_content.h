#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace help_content {

// What one item of a help section shows; which texts it uses depends on its kind.
enum class ItemKind {
  introduction,     // a plain text before the items
  flowStep,         // number, title, text
  toolbar,          // bullet: title, text
  rectangle,        // a card: title (name), colorCaption, text (description), interaction, color
  statusRow,        // title (label), text, second
  shortcut,         // title (key caption), text
  note,             // text
  troubleshooting,  // title (problem), text (remedy)
};

struct HelpItem {
  ItemKind kind = ItemKind::note;
  QString number;
  QString title;
  QString text;
  QString second;
  QString colorCaption;
  QString interaction;
  QColor color;
};

struct HelpSection {
  QString title;
  QList<HelpItem> items;
  // The tip box closing the section.
  std::optional<QString> tip;
};

// The thirteen sections in display order, their texts looked up in the current
// language now (section 9's tip stays English in every language).
QList<HelpSection> sections();

// A status row's state text: the first text, then " | " and the second when it has one.
QString statusText(const QString &first, const QString &second);

}  // namespace help_content

// The help's body: every section under its title, one under another, left-aligned.
// Built from the fixed content when made; it holds no state.
class HelpContent : public QWidget {
  Q_OBJECT

 public:
  explicit HelpContent(QWidget *parent = nullptr);

  static QWidget *_buildSectionTitle(const QString &title);
  static QWidget *_buildFlowStepItem(const QString &number, const QString &title, const QString &description);
  static QWidget *_buildToolbarItem(const QString &title, const QString &description);
  static QWidget *_buildRectangleItem(const QString &name, const QString &colorCaption,
                                      const QString &description, const QString &interaction,
                                      const QColor &color);
  static QWidget *_buildStatusRow(const QString &label, const QString &first, const QString &second);
  static QWidget *_buildShortcutItem(const QString &caption, const QString &description);
  static QWidget *_buildNoteItem(const QString &text);
  static QWidget *_buildTroubleshootingItem(const QString &problem, const QString &remedy);
  static QWidget *_buildTipBox(const QString &tip);
  static QWidget *_buildIntroduction(const QString &text);

  // The swatch of a region-type card: its colour at 30 % with a 2-pixel border.
  class Swatch : public QWidget {
   public:
    explicit Swatch(QColor color, QWidget *parent = nullptr);
    QColor color() const { return _color; }

   protected:
    void paintEvent(QPaintEvent *event) override;

   private:
    QColor _color;
  };

 private:
  static QWidget *buildItem(const help_content::HelpItem &item);
  static QWidget *buildSection(const help_content::HelpSection &section);
};
