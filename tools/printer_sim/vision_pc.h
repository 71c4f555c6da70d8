#pragma once

#include "printer_sim/command_handlers.h"
#include "printer_sim/vision_pc_features.h"
#include "printer_sim/vision_pc_golden.h"
#include "printer_sim/vision_pc_ocr.h"
#include "printer_sim/vision_pc_payloads.h"

#include <QList>
#include <QMutex>

#include <QRect>
#include <functional>

#include <deque>
#include <map>
#include <optional>

namespace printer_sim {

// The camera's inspection computer behind the printer: answers the sub-commands the
// host wraps in "visualPassthrough", and inspects one label at a time. Every member
// may be called from any thread.
class VisionPc {
 public:
  // The persona's "camera" block: "width", "height", "labels", "userAdhesionRects",
  // "noVerifyRects", "goldenTransfer" (default true). Throws std::invalid_argument for a bad label.
  explicit VisionPc(const Json &camera);

  // One "visualPassthrough" command.
  ReplyBody handle(const Json &request, const Json &data, const QByteArray &payload, qsizetype jsonLength);
  // The work a command leaves for after its answer has gone (a golden's digest).
  void afterAnswer();

  void queueLabel(SimLabel label);
  // Inspects the next queued label (the persona's labels again once the queue is
  // empty; a passing label when there are none) and gives the status reports the
  // printer sends for it.
  QList<QByteArray> inspectLabel();

  // The visual pause: after a failed label the printer waits (error 33072) until a
  // control key "printerPrintNext", "printerReprint" or "printerCancel" arrives, then
  // reports the error cleared ("req;error;<status>,0,0") releaseDelayMs later
  // (persona "camera"."releaseDelayMs", 0 by default).
  bool visualPaused() const;
  void setReleaseDelayMs(qint64 ms);
  // Where the release report goes, with its delay (the host sets it).
  void setStatusSink(std::function<void(QByteArray report, qint64 delayMs)> sink);
  // A control command arrived; its answer's retCode.
  int onControl(const QString &key, int status);
  // The next count control commands are answered retCode 500; the pause is released
  // anyway after the delay when releaseAnyway, else it stays.
  void refuseControl(int count, bool releaseAnyway);

  // Faults for the next count replies of one sub-command.
  void overrideStatus(quint32 code, int status, int count = 1);
  void sendEmptyPayload(quint32 code, int count = 1);
  // data.size announces extra bytes beyond the binary.
  void announceBeyondPayload(quint32 code, qsizetype extra, int count = 1);
  // The next successful reply of the sub-command carries these bytes instead (a reply
  // the host must refuse).
  void replaceNextPayload(quint32 code, QByteArray payload);

  // The OCR side: the held template and its faults (see SimOcrStore).
  std::optional<SimOcrStore::Template> ocrTemplate() const;
  void echoOtherOcrTemplateId(const QString &id, int count = 1);
  void renameHeldOcrTemplate(const QString &id);
  void setOcrTemplateTailFault(SimOcrStore::TailFault fault);
  // The content-shift and print-check side and the advanced settings ("camera"."config").
  std::optional<SimFeatureStore::Offset> offsetTemplate() const;
  std::optional<SimFeatureStore::PrintCheck> printCheckTemplate() const;
  QList<std::pair<QString, QString>> advancedConfig() const;
  // The entries of every advanced-settings write taken (0x502), in arrival order.
  QList<QList<std::pair<QString, QString>>> advancedConfigWrites() const;
  // The OCR match level held (0x106) and its maximum of substitutions when one was sent.
  int ocrMatchLevel() const;
  std::optional<int> ocrMatchMaxSubs() const;
  void setOffsetTemplateTailFault(SimFeatureStore::OffsetTailFault fault);

  // Until goldens are stored: a feature (1 ocr, 2 content shift, 3 print check) marked
  // here answers its result with -15.
  void setFeatureHasNoGolden(int feature, bool noGolden);
  // The goldens (0x701 to 0x703) and their faults (see SimGoldenStore).
  std::optional<SimGoldenStore::Golden> golden(int feature) const;
  int goldenChunkIndexSeen(int index) const;
  void failGoldenPersist(int count);
  void failGoldenChunk(int index, int status, int count);
  void overwriteGoldenAtNextTemplateSet();
  void learnGoldenFromNextLabel(bool on);
  void echoOtherGoldenFeature(int count);
  // How many requests of the sub-command arrived.
  int requestCount(quint32 code) const;

  // One "sendTargetInfo" data map: "userAdhesionRects" appends (empty: clears),
  // "noVerifyRects" replaces, "userCancelAdhesionRects" drops those positions of the
  // user list. False (nothing changed) for a map the printer cannot read.
  bool applyTargetInfo(const Json &data);
  // The boxes 0x601 reads back, and every target-info map taken, in arrival order.
  QList<QRect> userAdhesionBoxes() const;
  QList<QRect> noVerifyBoxes() const;
  QList<Json> targetInfos() const;

  // Snapshots.
  struct Request {
    quint32 code = 0;  // 0 when the payload had fewer than 4 bytes
    qsizetype payloadSize = 0;
    int status = 0;           // what was answered
    bool envelopeOk = false;  // payloadOffset, payloadSize and expectReply were right
  };
  QList<Request> requests() const;
  std::optional<InspectedLabel> current() const;
  int frameId() const;

 private:
  struct SubFaults {
    int statusCount = 0;
    int status = 0;
    int emptyCount = 0;
    int beyondCount = 0;
    qsizetype beyond = 0;
    std::optional<QByteArray> replacement;
  };
  InspectedLabel draw(const SimLabel &label, int frameId) const;
  void templateSet(int feature);
  std::optional<QString> heldTemplateId(int feature) const;

  mutable QMutex _mutex;
  bool _visualPaused = false;
  qint64 _releaseDelayMs = 0;
  int _refuseControls = 0;
  bool _releaseWhenRefused = false;
  std::function<void(QByteArray, qint64)> _statusSink;
  int _width = 320;
  int _height = 200;
  QList<SimLabel> _personaLabels;
  std::deque<SimLabel> _queue;
  qsizetype _nextPersonaLabel = 0;
  std::optional<InspectedLabel> _current;
  int _frameId = 0;
  QList<QRect> _userBoxes;
  QList<QRect> _noVerifyBoxes;
  QList<Json> _targetInfos;
  std::map<quint32, SubFaults> _faults;
  SimOcrStore _ocr;
  SimFeatureStore _features{Json()};
  SimGoldenStore _golden;
  std::map<int, bool> _noGolden;
  QList<Request> _requests;
};

}  // namespace printer_sim
