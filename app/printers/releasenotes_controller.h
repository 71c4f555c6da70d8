#pragma once

#include "core/json_fwd.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// One entry of the release notes: a version with its date and its change lines.
struct ReleaseNote {
  QString version;
  QString date;
  QStringList lines;
  bool operator==(const ReleaseNote &) const = default;
};

// The element whose height the release notes' timeline follows, as the screen that
// shows it measures it: nothing while it is not on screen.
class ReleaseNotesLayoutKey {
 public:
  virtual ~ReleaseNotesLayoutKey() = default;
  virtual std::optional<qreal> heightOnScreen() const = 0;
};

// The application's release notes from the update server: the whole document and the
// notes of the interface language, and the measured height of the notes column.
class Releasenotescontroller : public QObject {
  Q_OBJECT

 public:
  // The result of a fetch when the server cannot be reached.
  static constexpr int Unreachable = -1;
  // The result of a fetch whose document passed MaxDocumentBytes (nothing taken).
  static constexpr int TooLarge = -2;
  // The result of a fetch that FetchLimitMs ended (nothing taken).
  static constexpr int TimedOut = -3;
  // The whole fetch (connecting, asking, reading) ends after this long.
  static constexpr qint64 FetchLimitMs = 30000;
  // A larger document is not read.
  static constexpr qint64 MaxDocumentBytes = 1024 * 1024;
  static constexpr const char *DocumentPath = "/releaseNotes.json";

  explicit Releasenotescontroller(QObject *parent = nullptr);
  ~Releasenotescontroller() override;

  // GETs the document: -1 when the server cannot be reached, -2 when the document is
  // larger than MaxDocumentBytes (the transfer stops there), -3 when it did not arrive
  // within FetchLimitMs, nothing otherwise.
  QCoro::Task<std::optional<int>> getReleasenotes();
  // What the fetch does with an answer: on status 200 the document is decoded and the
  // notes of the interface language taken from it; any other status changes nothing.
  void takeResponse(int status, const QByteArray &body);
  // Stores the height of the element on screen; notifies only when it changed.
  void afterLayout(const ReleaseNotesLayoutKey &key);

  const QList<ReleaseNote> &notes() const { return _notes; }
  const nlohmann::ordered_json &document() const { return *_document; }
  qreal measuredHeight() const { return _measuredHeight; }

  // The server address: the configuration's "updateServerUrl" unless set here.
  QUrl serverUrl() const;
  void setServerUrl(const QUrl &url) { _serverUrl = url; }
  // Whether the document may be fetched from url: HTTPS, or plain HTTP to loopback.
  static bool isAcceptedServer(const QUrl &url);
  // The notes of a document's language array; a note whose "version", "date" or
  // "content" is missing or not text gets an empty text for it.
  static QList<ReleaseNote> notesFrom(const nlohmann::ordered_json &array);

 signals:
  void changed();

 private:
  QNetworkAccessManager _network;
  std::optional<QUrl> _serverUrl;
  QList<ReleaseNote> _notes;
  std::unique_ptr<nlohmann::ordered_json> _document;
  qreal _measuredHeight = 0;
};
