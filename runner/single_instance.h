#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace runner {

// One running instance per user: the first start serves a local socket named after
// the pipe name in the user's own runtime folder; a later start hands its
// arguments to it and ends. The socket is reachable by its owner only.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  using SecondStartHandler = std::function<void(const QStringList &arguments)>;

  // serverFolder: where the socket lives; empty means the user's runtime folder.
  explicit SingleInstance(QString serverFolder = {}, QObject *parent = nullptr);
  ~SingleInstance() override;

  // True when this process is the first instance: it then serves `pipeName` and
  // calls onSecondStart on the main thread with the arguments of every later start.
  // False when another instance runs and has received `arguments`. A pipe name that
  // is not a plain file name (letters, digits, '_', '-') is refused: the process
  // then runs as if alone (true) and logs why.
  bool check(const QStringList &arguments, const QString &pipeName, SecondStartHandler onSecondStart);

  // The socket path for a pipe name.
  QString serverPath(const QString &pipeName) const;

  // Arguments of one start on the wire: a 4-byte big-endian length, then a JSON
  // array of texts in UTF-8. decode answers false for anything else.
  static QByteArray encode(const QStringList &arguments);
  static bool decode(const QByteArray &frame, QStringList &arguments);
  // The largest argument message accepted from another start.
  static constexpr qint64 kMaxMessageBytes = 1 << 20;

 private:
  bool forward(const QString &path, const QStringList &arguments);
  void acceptConnections();
  void readFrom(QLocalSocket *socket);

  QString _serverFolder;
  std::unique_ptr<QLocalServer> _server;
  SecondStartHandler _onSecondStart;
};

}  // namespace runner
