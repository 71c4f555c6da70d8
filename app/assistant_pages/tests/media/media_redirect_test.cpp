// A picture address from an answer that redirects to this machine: neither the chat's
// picture, the preview, the save nor the failure probe follows it (a canary on a
// loopback address sees no request), and each ends as a failure of its own.
#include "assistant/long_answer_download.h"
#include "assistant/omi_media_error.h"
#include "assistant/omi_picture_loader.h"
#include "assistant_pages/omi_media_save.h"
#include "i18n/app_localization.h"
#include "shell/lower_dialog_tips.h"
#include "support/media_fixture.h"
#include "testing/flooded_reader.h"
#include "testing/task_wait.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A loopback HTTP peer that answers every request with one fixed answer and counts them.
class FixedAnswerPeer {
 public:
  // Listening without a port lets the system pick a free one, so two peers can share an address;
  // url() reads the chosen port back.
  FixedAnswerPeer(const QHostAddress &address, QByteArray answer) : _answer(std::move(answer)) {
    _server.listen(address);
    QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
      QTcpSocket *socket = _server.nextPendingConnection();
      // One buffer per connection, held by the lambda, so a request that arrives over several
      // reads is still put together.
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        *request += socket->readAll();
        if (!request->contains("\r\n\r\n")) {
          return;
        }
        // Emptied so that later bytes on this socket aren't taken for the same request and counted
        // twice.
        request->clear();
        // Counted before the answer is written, so a client that has its answer is already in the
        // count.
        ++_requests;
        socket->write(_answer);
        socket->disconnectFromHost();
      });
    });
  }
  QString url(const QString &path) const {
    return QStringLiteral("http://%1:%2%3")
        .arg(_server.serverAddress().toString())
        .arg(_server.serverPort())
        .arg(path);
  }
  int requests() const { return _requests; }

 private:
  QTcpServer _server;
  QByteArray _answer;
  int _requests = 0;
};

class MediaRedirect : public MediaFixture {
 protected:
  // Must stay declared before redirecting: members are built in this order, and the Location
  // header below needs the canary's port.
  FixedAnswerPeer canary{testing_support::ownFloodAddress(),
                         "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 0\r\n\r\n"};
  FixedAnswerPeer redirecting{
      testing_support::ownFloodAddress(),
      "HTTP/1.1 302 Found\r\nLocation: " + canary.url(QStringLiteral("/canary.png")).toUtf8() +
          "\r\nContent-Length: 0\r\n\r\n"};
};

TEST_F(MediaRedirect, NoFetchOfAnAnswersAddressFollowsARedirectToThisMachine) {
  const QString address = redirecting.url(QStringLiteral("/picture.png"));
  // The same address is loaded twice at once, with the chat's decode limit and without one.
  RunningTask<OmiPictureResult> inChat(
      omi_picture_loader::load(address, omi_picture_loader::kChatDecodeLimit));
  RunningTask<OmiPictureResult> inPreview(omi_picture_loader::load(address));
  ASSERT_TRUE(runUntil([&] { return inChat.done() && inPreview.done(); }));
  EXPECT_TRUE(inChat.take().failure.has_value());
  EXPECT_TRUE(inPreview.take().failure.has_value());

  // The wait asks only that the probe ends; whether it went on to the canary shows in the last
  // count.
  RunningTask<std::optional<OmiMediaErrorType>> probed(
      omi_media_error::probeMediaUrl(address, OmiMediaErrorType::corrupt));
  ASSERT_TRUE(runUntil([&] { return probed.done(); }));
  RunningTask<std::optional<QString>> longAnswer(long_answer_download::fetch(address));
  ASSERT_TRUE(runUntil([&] { return longAnswer.done(); }));
  EXPECT_FALSE(longAnswer.take().has_value());

  // A path has to be chosen here, since a cancelled dialog would end the save before it sent a
  // request.
  dialog->saveAs = saveFolder.filePath(QStringLiteral("picture.png"));
  RunningTask<void> saving(omi_media_displays::saveMediaToFile(address, OmiSavedMedia::image));
  ASSERT_TRUE(runUntil([&] { return saving.done(); }));
  ASSERT_FALSE(notices().isEmpty());
  // Only the start is compared, because a failure notice may carry a status code after the text.
  EXPECT_TRUE(notices().last()->message.startsWith(i18n::tr(QStringLiteral("downloadFail"))))
      << notices().last()->message.toStdString();
  EXPECT_FALSE(QFile::exists(saveFolder.filePath(QStringLiteral("picture.png"))));

  // One request each from chat, preview, probe, long answer and save. Without this check the
  // canary's zero could just mean that nothing was fetched.
  EXPECT_GE(redirecting.requests(), 5);
  EXPECT_EQ(canary.requests(), 0);
}

}  // namespace
