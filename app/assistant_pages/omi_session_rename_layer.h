#pragma once

#include <QWidget>

#include <functional>

class DialogTextField;
class MobileFunctionalDialog;
class QPushButton;

// The rename of a stored conversation over the history page: the page dimmed to half
// (a tap there cancels) and the phone dialog with the title field, cancel and confirm;
// Enter confirms with the typed title.
class OmiSessionRenameLayer : public QWidget {
  Q_OBJECT

 public:
  OmiSessionRenameLayer(const QString &currentTitle, std::function<void()> onCancel,
                        std::function<void(QString)> onConfirm, QWidget *parent = nullptr);

  DialogTextField *field() const { return _field; }
  QPushButton *confirmButton() const { return _confirm; }
  QWidget *dialogPanel() const;
  // The text typed so far.
  const QString &input() const { return _input; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QString _input;
  std::function<void()> _onCancel;
  std::function<void(QString)> _onConfirm;
  MobileFunctionalDialog *_dialog = nullptr;
  DialogTextField *_field = nullptr;
  QPushButton *_confirm = nullptr;
};
