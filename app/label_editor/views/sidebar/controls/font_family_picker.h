#pragma once

#include "core/text_model.h"
#include "label_editor/views/sidebar/controls/label_editor_drop_down.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractScrollArea>

class QLabel;
class QLineEdit;
#include "label_editor/views/sidebar/controls/painted_box.h"

// The filtered families as list rows: a view paints only the rows it shows.
class FontFamilyListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit FontFamilyListModel(QObject *parent = nullptr);

  // Replaces the rows (indices into families) and the highlighted row.
  void setRows(const QStringList *families, std::vector<int> rows, int activeRow);
  void setActiveRow(int activeRow);
  int activeRow() const { return _activeRow; }

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;

  static constexpr int FamilyIndexRole = Qt::UserRole + 1;
  static constexpr int HighlightedRole = Qt::UserRole + 2;

 private:
  const QStringList *_families = nullptr;
  std::vector<int> _rows;
  int _activeRow = -1;
};

// Paints the rows of a FontFamilyListModel that lie in view, 28 high each; a click on
// a row reports the row.
class FontFamilyListView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit FontFamilyListView(FontFamilyListModel *model, QWidget *parent = nullptr);

  // Brings the scroll range up to date with the rows and the viewport.
  void updateScrollRange();
  int offset() const;
  void setOffset(int offset);
  int maximumOffset() const;
  // The row under a point of the viewport, -1 for none.
  int rowAt(const QPoint &viewportPos) const;

  static constexpr int RowHeight = 28;

 signals:
  void rowClicked(int row);
  void dragStarted();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  FontFamilyListModel *_model;
  int _pressedRow = -1;
};

// The font field of the property panels: a text field in which the user types or picks
// a family, with a list under it that filters as the user types, a switch between all
// families and the printer-resident ones, and keyboard control.
class FontFamilyPicker : public QWidget {
  Q_OBJECT

 public:
  FontFamilyPicker(QStringList families, QPointer<ui_widgets::TextModel> controller,
                   std::function<void(int)> onSelected, std::function<void(const QString &)> onSubmitted,
                   std::optional<FieldBoxDecoration> decoration = {}, QWidget *parent = nullptr);
  ~FontFamilyPicker() override;

  // New inputs for the same field: an open list is rebuilt with them.
  void setFamilies(QStringList families);
  const QStringList &families() const { return _families; }

  QLineEdit *field() const { return _field; }
  QWidget *arrowButton() const { return _arrow; }
  bool isOpen() const { return _menu != nullptr; }
  // The open list, its rows and its tab row.
  QWidget *menu() const { return _menu; }
  FontFamilyListView *listView() const { return _listView; }
  QWidget *tabRow() const { return _tabs; }
  QLabel *emptyNote() const { return _note; }
  bool printerFontsOnly() const { return _printerFontsOnly; }
  const QString &query() const { return _query; }
  int generation() const { return _generation; }

  // The filtered rows: indices into the family list.
  std::vector<int> _indices() const;
  // The highlighted row among the filtered rows, -1 for none.
  int _activeIndex() const;
  void _open(const QString &query = {});
  void _refresh();
  void _revealSelectedAfterLayout();
  void _close();
  void _select(int familyIndex);
  void _submit(const QString &text);
  void setPrinterFontsOnly(bool on);

  static constexpr int Width = 201;
  static constexpr int Height = 28;
  static constexpr int MarginLeft = 10;
  static constexpr int RowHeight = 28;
  static constexpr int MaxVisibleRows = 6;
  static constexpr int MenuGap = 3;
  static inline const QString TextIcon = QStringLiteral("assets/pages/lab_editor/icon_text.svg");
  static inline const QString ArrowIcon = QStringLiteral("assets/label_editor/down_arrow.svg");
  static constexpr qreal ArrowScale = 1.1;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void buildMenu();
  void placeMenu();
  bool keyEvent(QKeyEvent *event);
  void moveActive(bool down);
  void keepActiveVisible();
  void watchEnclosingScroll();
  void unwatchEnclosingScroll();

  QStringList _families;
  QStringList _lowered;  // the families lower-cased once, for filtering
  QPointer<ui_widgets::TextModel> _controller;
  std::function<void(int)> _onSelected;
  std::function<void(const QString &)> _onSubmitted;
  FieldBoxDecoration _decoration;
  QLineEdit *_field = nullptr;
  QWidget *_arrow = nullptr;
  bool _printerFontsOnly = false;
  QString _query;
  int _activeIndexField = -1;
  int _generation = 0;
  std::vector<int> _rows;  // _indices() as last built
  QPointer<QWidget> _menu;
  SidebarPaintedBox *_tabs = nullptr;
  FontFamilyListView *_listView = nullptr;
  QLabel *_note = nullptr;
  FontFamilyListModel *_model = nullptr;
  QPointer<QAbstractScrollArea> _watchedScroll;
  std::vector<QMetaObject::Connection> _scrollWatch;
};
