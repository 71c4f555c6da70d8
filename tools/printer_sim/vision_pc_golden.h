#pragma once

#include "printer_sim/sim_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace printer_sim {

// The vision PC's goldens, one per feature (1 OCR, 2 content shift, 3 print check):
// chunked pushes (0x701), reads (0x702) and digests (0x703). Held under the vision
// PC's mutex.
class SimGoldenStore {
 public:
  struct Golden {
    int width = 0, height = 0;
    QByteArray sha256;  // 32 bytes
    QByteArray png;
  };

  explicit SimGoldenStore(bool transferSupported = true) : _transfer(transferSupported) {}

  // One 0x701 chunk without its code; heldTemplateId is the id of the feature's held
  // template, if any. The status word of the reply.
  int pushChunk(QByteArrayView afterCode, const std::function<std::optional<QString>(int)> &heldTemplateId);
  // Digests the chunks that arrived since the last call. The push's answers wait for
  // none of it: called once an answer is out, while the host makes its next chunk.
  void digestArrived();
  // 0x702 / 0x703 without their code: status and payload.
  std::pair<int, QByteArray> goldenReply(const QByteArray &afterCode);
  std::pair<int, QByteArray> infoReply(const QByteArray &afterCode);

  // A template of the feature was set; frame is the current camera frame.
  void onTemplateSet(int feature, int width, int height, const QByteArray &frame);
  // A label was inspected with this frame.
  void onLabel(int width, int height, const QByteArray &frame);

  std::optional<Golden> golden(int feature) const;
  bool hasGolden(int feature) const { return _goldens.count(feature) > 0; }
  // How many times a chunk of this index arrived.
  int chunkIndexSeen(int index) const;

  // Faults.
  void failPersist(int count) { _persistFailures = count; }
  void overwriteAtNextTemplateSet(bool on) { _overwrite = on; }
  void learnFromNextLabel(bool on) { _learn = on; }
  void echoOtherFeature(int count) { _echoOther = count; }
  // The next count chunks of this index are answered with status (the chunk is dropped).
  void failChunk(int index, int status, int count) { _chunkFaults[index] = {status, count}; }

 private:
  struct Assembly {
    QString templateId;
    int count = 0, width = 0, height = 0;
    QByteArray sha256;
    QByteArray bytes;
    int next = 0;
    bytes::Sha256Stream digest;  // of bytes up to `digested`
    qsizetype digested = 0;
  };
  static void digestArrived(Assembly &assembly);
  int replyFeature(int feature);

  bool _transfer = true;
  std::map<int, Golden> _goldens;
  std::map<int, Assembly> _assembly;
  std::map<int, int> _indexSeen;
  int _persistFailures = 0;
  bool _overwrite = false;
  bool _learn = false;
  std::map<int, bool> _learnPending;
  int _echoOther = 0;
  std::map<int, std::pair<int, int>> _chunkFaults;
};

}  // namespace printer_sim
