#pragma once

#include "core/text_model.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <array>

// The document-level RFID settings of the label: three data rows for the tag's memory
// banks, the access and kill passwords and the lock choice of each bank and password.
class RFIDDataLinkingController : public QObject {
  Q_OBJECT

 public:
  using Row = QMap<QString, QString>;
  // Exactly one of the three flags is true.
  using LockState = std::array<bool, 3>;
  static constexpr int dataFieldCount = 3;

  explicit RFIDDataLinkingController(QObject *parent = nullptr);

  // Stored under "rfidDataList"; rows and fields are matched by position.
  QList<Row> rfidDataList;
  bool isModifyKillPassword = false;
  LockState epcBlockBtn{true, false, false};
  LockState tidBlockBtn{true, false, false};
  LockState userBlockBtn{true, false, false};
  LockState accessPwdBtn{true, false, false};
  LockState killPwdBtn{true, false, false};

  // Row i's data and start-block fields (i from 0).
  ui_widgets::TextModel &dataField(int i) { return _rfidDataControllers[std::size_t(i)]; }
  ui_widgets::TextModel &startBlockField(int i) { return _startBlockTextControllers[std::size_t(i)]; }
  ui_widgets::TextModel &accessNewPasswordField() { return _accessNewPasswordTextController; }
  ui_widgets::TextModel &accessOldPasswordField() { return _accessOldPasswordTextController; }
  ui_widgets::TextModel &killPasswordField() { return _killPasswordTextController; }

  QString getNewAccessPwd() const { return _accessNewPasswordTextController.text(); }
  QString getOldAccessPwd() const { return _accessOldPasswordTextController.text(); }
  QString getKillPwd() const { return _killPasswordTextController.text(); }

  static Row initialRow();
  // Copies the fields into the existing rows (an empty start block as "0"); notifies.
  void updateRFIDDataList();
  // Back to the initial state, three rows included; notifies.
  void clearAll();

 signals:
  void changed();

 private:
  std::array<ui_widgets::TextModel, dataFieldCount> _rfidDataControllers;
  std::array<ui_widgets::TextModel, dataFieldCount> _startBlockTextControllers;
  ui_widgets::TextModel _accessNewPasswordTextController;
  ui_widgets::TextModel _accessOldPasswordTextController;
  ui_widgets::TextModel _killPasswordTextController;
};
