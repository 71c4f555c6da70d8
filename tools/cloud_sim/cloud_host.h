#pragma once

#include <QHostAddress>
#include <QObject>

#include <memory>
#include <vector>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;

namespace cloud_sim {

class CloudSimulator;
struct RecordedRequest;
struct RouteFault;

// The fake cloud's server, living on the simulator's thread: it records each request,
// asks the simulator's state for the answer and applies the route's fault.
class CloudHost : public QObject {
 public:
  explicit CloudHost(CloudSimulator &simulator);
  ~CloudHost() override;

  // On the host's thread.
  quint16 listen(const QHostAddress &address, quint16 port);
  bool setRefusing(bool refusing);

 private:
  struct Answer;
  void handle(const QHttpServerRequest &request, QHttpServerResponder &&responder);
  Answer answerFor(const RecordedRequest &request);
  void write(QHttpServerResponder &responder, const Answer &answer);
  // The assistant's script and files; false when the request is not theirs.
  bool handleOmi(const RecordedRequest &request, QHttpServerResponder &responder);

  CloudSimulator &_simulator;
  std::unique_ptr<QHttpServer> _server;
  QTcpServer *_tcp = nullptr;  // owned by the server
  QHostAddress _address;
  quint16 _port = 0;
  // Requests a fault holds without an answer.
  std::vector<std::shared_ptr<QHttpServerResponder>> _held;
};

}  // namespace cloud_sim
