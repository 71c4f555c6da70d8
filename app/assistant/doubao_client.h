#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class ApiException;
class OmiChatController;

// The assistant's client of the cloud back end: each question to the chat endpoint
// with its conversation id, retries of transient failures, and replies dropped when
// the user stopped or replaced the question or switched sessions; beside it the
// message log, the thumbs feedback, printer registration, the version record and
// issue reports.
class DoubaoClient : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Waits between attempts of one question; a question makes at most four attempts.
  static constexpr qint64 kRetryDelaysMs[] = {1000, 2000, 4000};
  // The registration and the version check are given up after this long.
  static constexpr qint64 kShortWaitMs = 10000;

  // Set by the chat controller when it initialises.
  QPointer<OmiChatController> chatController;
  std::optional<QString> conversationId;
  std::optional<QString> conversationSessionId;
  // Grows with every question and every cancel; only the latest is current.
  qint64 requestSeq = 0;
  std::optional<qint64> inFlightSeq;

  // One question and its answer; never fails to the caller.
  QCoro::Task<> sendChatRequest(QString query);
  // Makes the running question stale.
  void cancelCurrentRequest() { ++requestSeq; }
  bool isStaleRequest(const QString &sessionId, qint64 requestNumber) const;
  static bool isRetryableFailure(const ApiException &error);
  QCoro::Task<> handleChatMessagesResponse(nlohmann::ordered_json reply, QString sessionId,
                                           qint64 requestNumber);
  QCoro::Task<> _clearLoadingIfStillCurrent(QString sessionId, qint64 requestNumber);

  // Logs one chat message to the cloud; a failure is only logged.
  QCoro::Task<> saveMessage(QString payload, bool isReceived, QString messageId);
  // The thumbs feedback of an answer; gives the returned quality ("" when it failed).
  QCoro::Task<QString> addFeedback(QString feedback, QString messageId);
  // Registers a real printer serial; false for a placeholder or a failure.
  QCoro::Task<bool> register_printer(QString serial);
  // The version record, or an empty object when it is not one or the request failed.
  QCoro::Task<nlohmann::ordered_json> checkVersion();
  // The same, with a request that failed told apart: null then (logged as above).
  QCoro::Task<nlohmann::ordered_json> versionRecord();

  // Sends an issue report to the cloud feedback service after removing every NUL
  // character from each text. True when the cloud accepted it; a failure is logged and
  // gives false.
  QCoro::Task<bool> saveUserSubmitInfo(QString chatHistory, QString email, QString logPath,
                                       QString mediaPaths, QString name, QString phone, QString printerInfo,
                                       QString questionResource, QString userInput);

  // The serial of the session's printer, resolved against the connected one.
  std::optional<QString> _psn() const;
  static std::optional<QString> resolvePrinterSn(const std::optional<QString> &preferred,
                                                 const std::optional<QString> &fallback);
  static std::optional<QString> _connectedPrinterSn();
  // "CN", "ES" or "EN" for the display language.
  static QString chatLanguage();

  // The registered client; registers a new one first when none is.
  static DoubaoClient &registerOnce();

 signals:
  void updated();

 private:
  QString currentSessionId() const;
};
