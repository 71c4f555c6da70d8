#pragma once

#include "assistant/chat_session_repository.h"
#include "core/clock.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>

class OmiChatController;
class QAbstractButton;
class QLabel;

// One stored conversation on the history page: the printer's picture, the title, the
// printer line, the time of the last save and a rename button on the top row (a long
// press there renames too); continue and delete below.
class OmiChatHistoryBox : public QWidget {
  Q_OBJECT

 public:
  // A press this long on the top row asks for a rename.
  static constexpr qint64 kLongPressMs = 500;

  OmiChatHistoryBox(ChatSessionEntry entry, int index, std::function<void()> renameRequest,
                    QWidget *parent = nullptr);
  ~OmiChatHistoryBox() override;

  // The texts the card shows; the printer line is empty when it shows none.
  QString titleText() const;
  QString printerLine() const;
  bool showsNetworkSymbol() const { return _networkSymbol; }
  bool hasPicture() const { return _hasPicture; }
  QAbstractButton *renameButton() const { return _rename; }
  QAbstractButton *continueButton() const { return _continue; }
  QAbstractButton *deleteButton() const { return _delete; }

  // The confirmed, guarded delete of this card's session; a second press while it runs
  // only says it is busy.
  QCoro::Task<> _handleDelete(QWidget *context);

  // What the card shows of a record.
  static QString printerLineOf(const nlohmann::ordered_json &record, bool *withNetworkSymbol = nullptr);
  static std::optional<QString> pictureOf(const nlohmann::ordered_json &record);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void continueChat();
  QRect topRow() const;

  ChatSessionEntry _entry;
  int _index = 0;
  std::function<void()> _renameRequest;
  OmiChatController *_controller = nullptr;
  bool _deleting = false;
  qreal _across = 1;  // how much narrower than its design the card is drawn
  bool _hasPicture = false;
  bool _networkSymbol = false;
  QString _picture;
  QLabel *_title = nullptr;
  QLabel *_printer = nullptr;
  QAbstractButton *_rename = nullptr;
  QAbstractButton *_continue = nullptr;
  QAbstractButton *_delete = nullptr;
  std::optional<core::TimerId> _longPress;
};
