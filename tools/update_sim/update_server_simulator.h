#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <tuple>

#include <optional>

namespace update_sim {

// How an answer goes wrong, for the clients' error paths.
enum class Fault {
  none,
  // The head announces the whole body; half of it is sent, then the connection closes.
  truncatedBody,
  // The request is read and the connection kept open without a byte of answer.
  noAnswer,
  // The body goes out in pieces of slowPieceBytes, one every slowPieceDelayMs on the
  // application clock (a test's manual clock moves it).
  slowBody,
};

// What the server answers on one path.
struct Route {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
  Fault fault = Fault::none;
  // A Content-Length other than the body's length (the body is sent as it is).
  std::optional<qint64> announcedLength;
  qsizetype slowPieceBytes = 4096;
  qint64 slowPieceDelayMs = 100;
  // The head announces the whole body; only its first bytes are sent, then the
  // connection closes.
  std::optional<qsizetype> cutAfterBytes;
  // A "Content-Encoding" header (the body is sent as given, never encoded).
  QByteArray contentEncoding;
  // No "Content-Length": the body goes out as one chunk of chunked transfer coding.
  bool chunked = false;
  // A "Location" header (with a 3xx status, a redirect, to any host).
  QByteArray location;
};

// A fake of the maker's update server: plain HTTP/1.1 on a loopback address, one
// request per connection, answers from a table of routes ("404" for any other path).
// It records every request line, so a test can count what the application asked.
class UpdateServerSimulator : public QObject {
  Q_OBJECT

 public:
  // The largest request head it reads; a longer one is answered with 431.
  static constexpr qsizetype MaxHeadBytes = 64 * 1024;

  explicit UpdateServerSimulator(QObject *parent = nullptr);
  ~UpdateServerSimulator() override;

  // Starts listening (port 0: one the system picks). False when the address is taken.
  bool listen(const QHostAddress &address, quint16 port = 0);
  // Stops listening and drops open connections; requests() is kept.
  void close();
  bool isListening() const { return _server.isListening(); }

  // "http://<address>:<port>", the base the application is configured with.
  QUrl baseUrl() const;
  quint16 port() const { return _port; }

  void setRoute(const QString &path, Route route);
  void removeRoute(const QString &path);

  // The request lines seen so far ("GET /releaseNotes.json").
  QStringList requests() const { return _requests; }
  int requestCount(const QString &method, const QString &path) const;

  // Offers an application firmware of that version: "/release/version.json" names it
  // ("QvVersion", and "QvUrl" the package's address on this server) and the package,
  // a .tar.bz2 the printer takes, is served at that address. Call it after listen:
  // the address goes into the version file.
  void offerFirmware(const QString &version);
  // The path of the package offerFirmware serves for that version.
  static QString firmwarePackagePath(const QString &version);

  // The release-notes document the server holds at start: three notes in "EN" and "CN".
  static QByteArray sampleReleaseNotes();
  // A version file naming each (component key without "Version", version, address)
  // as "<key>Version" and "<key>Url", in the given order.
  static QByteArray versionFile(const QList<std::tuple<QString, QString, QString>> &components);

 signals:
  void requestServed(const QString &requestLine);

 private:
  void onConnection();
  void answer(QTcpSocket *socket, const QByteArray &head);
  void sendSlowly(QTcpSocket *socket, QByteArray rest, qsizetype piece, qint64 delayMs);

  QTcpServer _server;
  QHostAddress _address;
  quint16 _port = 0;
  QHash<QString, Route> _routes;
  QStringList _requests;
};

// A random loopback address 127.x.y.z other than 127.0.0.1 where a port can be bound,
// so parallel tests never meet.
QHostAddress pickLoopbackAddress();

}  // namespace update_sim
