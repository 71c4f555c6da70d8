#pragma once

#include "visual_check_pages/settings_dialogs.h"

#include <QDateTime>
#include <QList>
#include <QVariantMap>

#include <functional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace visual_check {

// The product configurations of the line: the current state saved under a name, the
// saved ones listed (each to import or delete), and the port of the product-switch
// server. Its buttons hand their work to the callbacks; a press outside does not close it.
class ProductConfigDialog : public SettingsOverlay {
  Q_OBJECT

 public:
  static constexpr int Width = 480;
  static constexpr int ListMaxHeight = 220;

  ProductConfigDialog(QWidget *window, int switchPort);

  // The list box: a busy ring while loading, else the rows or the empty text.
  void setLoading(bool loading);
  void setEntries(const QList<QVariantMap> &entries);
  bool loading() const { return _loading; }

  std::function<void(QString name)> onSave;
  std::function<void(QString portText)> onPort;
  std::function<void(QString name)> onImport;
  std::function<void(QString name)> onDelete;

  QLineEdit *nameField() const { return _name; }
  QLineEdit *portField() const { return _port; }
  QPushButton *saveButton() const { return _save; }
  QPushButton *portButton() const { return _portButton; }
  QPushButton *closeButton() const { return _close; }
  // Per row: its name and, when it has one, its save time ("2024-03-07 09:05").
  QStringList rowTexts() const { return _rowTexts; }
  QList<QPushButton *> importButtons() const { return _importButtons; }
  QList<QPushButton *> deleteButtons() const { return _deleteButtons; }
  QWidget *emptyText() const { return _empty; }
  QWidget *busyRing() const { return _ring; }

  // Year-month-day hour:minute, all but the year two digits, from the time's own fields.
  static QString savedAtText(const QDateTime &at);

 protected:
  int cardWidthFor(int windowWidth) const override;
  void fitToWindow(int windowHeight) override;
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void rebuildList();

  QLineEdit *_name = nullptr;
  QLineEdit *_port = nullptr;
  QPushButton *_save = nullptr;
  QPushButton *_portButton = nullptr;
  QPushButton *_close = nullptr;
  QVBoxLayout *_listBox = nullptr;
  QWidget *_listContent = nullptr;
  QWidget *_empty = nullptr;
  QWidget *_ring = nullptr;
  QScrollArea *_scroll = nullptr;
  bool _loading = true;
  QList<QVariantMap> _entries;
  QStringList _rowTexts;
  QList<QPushButton *> _importButtons;
  QList<QPushButton *> _deleteButtons;
};

}  // namespace visual_check
