#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
#include <QListWidget>

// The language row of the phone system settings: the title at the left and, at the
// right, the chosen name with a down arrow. A tap anywhere on the row opens the menu of
// names under the row, as wide as the row, the chosen one highlighted; while it is open
// the row's bottom corners are square so row and menu read as one block. A pick calls
// onChanged; closing without a pick calls nothing.
class SettingsLanguageRow : public QWidget {
  Q_OBJECT

 public:
  SettingsLanguageRow(QString title, QStringList options, QString value,
                      std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
  ~SettingsLanguageRow() override;

  void setValue(const QString &value);
  QString value() const { return _value; }
  void setTitle(const QString &title);
  // Opens the menu unless it is already open.
  void _openMenuFromRow();
  void closeMenu();
  bool _isMenuOpen = false;
  QListWidget *menu() const { return _menu; }
  QLabel *valueLabel() const { return _valueLabel; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QStringList _options;
  QString _value;
  std::function<void(const QString &)> _onChanged;
  QLabel *_titleLabel = nullptr;
  QLabel *_valueLabel = nullptr;
  QPointer<QListWidget> _menu;
  QPointer<QWidget> _catcher;
};
