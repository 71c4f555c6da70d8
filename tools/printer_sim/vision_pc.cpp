/*
 * Answers coded binary requests from a camera model held in memory and inspects simulated labels.
 * inspectLabel picks a label, draws it and stores it as the current one, which the picture and
 * result codes in handle then report; separate stores keep the OCR, feature and golden data. A
 * failed label sets a pause that onControl lifts, with a report through the status sink. Faults
 * wait per request code and are spent as handle builds its answers. draw, heldTemplateId and
 * templateSet leave locking to their caller, while the other methods take the mutex themselves.
 */
#include "printer_sim/vision_pc.h"

#include "printer_sim/sim_png.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

#include <stdexcept>

namespace printer_sim {

namespace {

// A retCode, unlike the negative values below: those are statuses inside data, where 0 means
// success.
constexpr int kOk = 200;
constexpr int kMalformed = -3;
constexpr int kNoResult = -5;
constexpr int kVisualPauseError = 33072;
constexpr int kNoGolden = -15;
// Feature numbers as the golden store and the no-golden switches use them.
constexpr int kFeatureOcr = 1;
constexpr int kFeatureContentShift = 2;
constexpr int kFeaturePixelDiff = 3;

// Borrows the rectangle parsing of SimLabel by passing the list off as its adhesion entry, so a
// malformed list in the persona throws out of the constructor.
QList<QRect> boxesOf(const Json &camera, const char *key) {
  SimLabel holder = SimLabel::fromJson(Json{{"adhesion", camera.value(key, Json::array())}});
  return holder.adhesion;
}

// A list of [x, y, w, h] int lists; none for anything else.
std::optional<QList<QRect>> targetRects(const Json &list) {
  // No list and an empty list are different answers: [] gives an empty list, which applyTargetInfo
  // takes as a wish to clear, while [[1, 2, 3]] gives none and refuses the whole message.
  if (!list.is_array())
    return std::nullopt;
  QList<QRect> rects;
  for (const Json &entry : list) {
    if (!entry.is_array() || entry.size() != 4)
      return std::nullopt;
    for (const Json &value : entry)
      if (!value.is_number_integer())
        return std::nullopt;
    rects.append(QRect(entry[0].get<int>(), entry[1].get<int>(), entry[2].get<int>(), entry[3].get<int>()));
  }
  return rects;
}

ReplyBody statusReply(const Json &request, int status, QByteArray payload,
                      std::optional<qsizetype> announced) {
  ReplyBody reply{replyJson(request, "visualPassthrough", kOk, Json{{"status", status}}), {}, {}};
  // Without bytes and without a forced size the reply is text alone, so its data has no size. A
  // forced size keeps the binary part even when there is nothing in it.
  if (!payload.isEmpty() || announced) {
    reply.binary = payload.isNull() ? QByteArray("") : std::move(payload);
    reply.announcedSize = announced;
  }
  return reply;
}

}  // namespace

VisionPc::VisionPc(const Json &camera) {
  // A persona without a camera object keeps the members' defaults, and so does each key missing
  // below.
  if (!camera.is_object())
    return;
  _width = camera.value("width", _width);
  _height = camera.value("height", _height);
  for (const Json &label : camera.value("labels", Json::array()))
    _personaLabels.append(SimLabel::fromJson(label));
  _features = SimFeatureStore(camera.value("config", Json::object()));
  _golden = SimGoldenStore(camera.value("goldenTransfer", true));
  _releaseDelayMs = camera.value("releaseDelayMs", qint64(0));
  _userBoxes = boxesOf(camera, "userAdhesionRects");
  _noVerifyBoxes = boxesOf(camera, "noVerifyRects");
}

ReplyBody VisionPc::handle(const Json &request, const Json &data, const QByteArray &payload,
                           qsizetype jsonLength) {
  QMutexLocker lock(&_mutex);
  // A payload too short for a code is logged under code 0 and refused further down.
  const quint32 code = payload.size() >= 4 ? qFromLittleEndian<quint32>(payload.constData()) : 0;
  Request seen{code, payload.size(), 0};
  // The replies of handle all pass through here, so each request is logged once and spends at most
  // one count of each fault. The order matters: a forced status drops the bytes, and the announced
  // size is measured last. Eight bytes with 8 beyond announce 16; emptied by another fault as
  // well, they announce 8.
  auto answer = [&](int status, QByteArray bytes = {}) {
    std::optional<qsizetype> announced;
    auto fault = _faults.find(code);
    if (fault != _faults.end()) {
      SubFaults &f = fault->second;
      // Used for a successful answer only, and taken out by the exchange so that it serves one
      // reply.
      if (f.replacement && status == 0)
        bytes = *std::exchange(f.replacement, std::nullopt);
      if (f.statusCount > 0) {
        --f.statusCount;
        status = f.status;
        bytes.clear();
      }
      if (f.emptyCount > 0) {
        --f.emptyCount;
        bytes.clear();
      }
      if (f.beyondCount > 0) {
        --f.beyondCount;
        announced = bytes.size() + f.beyond;
      }
    }
    // Logged after the faults, so the log holds the status that was really sent.
    seen.status = status;
    _requests.append(seen);
    return statusReply(request, status, std::move(bytes), announced);
  };

  // The envelope: the payload must start right behind the text and its zero byte.
  const auto offset = data.find("payloadOffset");
  const auto size = data.find("payloadSize");
  // The end checks stand before the reads they protect. A text of 156 bytes needs offset 157; a
  // missing expectReply, or anything but a JSON true, is refused.
  const bool envelopeOk = offset != data.end() && offset->is_number_integer() &&
                          offset->get<qint64>() == jsonLength + 1 && size != data.end() &&
                          size->is_number_integer() && size->get<qint64>() == payload.size() &&
                          data.value("expectReply", Json()) == Json(true);
  // Set before the first answer, which copies the entry into the log.
  seen.envelopeOk = envelopeOk;
  if (!envelopeOk || payload.size() < 4)
    return answer(kMalformed);

  // A request the fault refuses changes nothing on the vision PC.
  const auto pending = _faults.find(code);
  // The 0 is a placeholder that answer swaps for the forced status. Returning here keeps the
  // request away from the stores below.
  if (pending != _faults.end() && pending->second.statusCount > 0)
    return answer(0);

  // The first four bytes are the code, so the stores get the payload from byte 4 on.
  switch (code) {
    case 0x104:
      return _current ? answer(0, cameraImageReply(*_current)) : answer(0);
    case 0x201:
      return _current ? answer(0, fullResultReply(*_current)) : answer(kNoResult);
    case 0x601:
      return answer(0, manualBoxesReply(_userBoxes, _noVerifyBoxes));
    case 0x101:
      if (!_ocr.setTemplate(payload.mid(4)))
        return answer(kMalformed);
      // Told to the golden store only once the template was accepted; a malformed one has returned
      // already.
      templateSet(kFeatureOcr);
      return answer(0);
    case 0x102:
      _ocr.clear();
      return answer(0);
    case 0x103:
      return answer(0, _ocr.templateReply());
    case 0x105:
      if (_noGolden[kFeatureOcr])
        return answer(kNoGolden);
      // Answers 0 even before the first label, with a null label passed on, where 0x305 and 0x405
      // answer -5.
      return answer(0, _ocr.resultReply(_current ? &_current->label : nullptr, _frameId));
    case 0x106:
      return answer(_ocr.setMatchLevel(payload.mid(4)) ? 0 : kMalformed);
    case 0x107:
      return answer(0, _ocr.matchLevelReply());
    case 0x301:
      if (!_features.setOffset(payload.mid(4)))
        return answer(kMalformed);
      templateSet(kFeatureContentShift);
      return answer(0);
    case 0x302:
      _features.clearOffset();
      return answer(0);
    case 0x303:
      return answer(0, _features.offsetTemplateReply());
    case 0x305:
      // Checked before the label, so a feature without a golden gives -15 even when nothing has
      // been inspected.
      if (_noGolden[kFeatureContentShift])
        return answer(kNoGolden);
      return _current ? answer(0, _features.offsetResultReply(_current->label)) : answer(kNoResult);
    case 0x401:
      if (!_features.setPrintCheck(payload.mid(4)))
        return answer(kMalformed);
      templateSet(kFeaturePixelDiff);
      return answer(0);
    case 0x402:
      _features.clearPrintCheck();
      return answer(0);
    case 0x403:
      return answer(0, _features.printCheckTemplateReply());
    case 0x405:
      if (_noGolden[kFeaturePixelDiff])
        return answer(kNoGolden);
      return _current ? answer(0, _features.printCheckResultReply(_current->label)) : answer(kNoResult);
    case 0x406:
      return answer(0, _features.regionDebugReply(payload.mid(4)));
    case 0x501:
      return answer(0, _features.configReply());
    case 0x502:
      return answer(_features.setConfig(payload.mid(4)) ? 0 : kMalformed);
    case 0x701:
      // sliced does not clip as mid does and needs the four bytes checked above. The callback lets
      // the golden store ask which template a feature holds without knowing the other stores.
      return answer(
          _golden.pushChunk(QByteArrayView(payload).sliced(4), [this](int f) { return heldTemplateId(f); }));
    case 0x702: {
      auto [status, bytes] = _golden.goldenReply(payload.mid(4));
      return answer(status, std::move(bytes));
    }
    case 0x703: {
      auto [status, bytes] = _golden.infoReply(payload.mid(4));
      return answer(status, std::move(bytes));
    }
    default:
      // The same status as a bad envelope; the logged envelopeOk tells the two apart.
      return answer(kMalformed);
  }
}

// A step of its own, so what it changes in the golden store cannot show in the answer handle has
// already built.
void VisionPc::afterAnswer() {
  QMutexLocker lock(&_mutex);
  _golden.digestArrived();
}

// None for a feature that holds no template and for an unknown feature number. Runs within
// handle's lock.
std::optional<QString> VisionPc::heldTemplateId(int feature) const {
  if (feature == kFeatureOcr && _ocr.held())
    return _ocr.held()->id;
  if (feature == kFeatureContentShift && _features.offset())
    return _features.offset()->id;
  if (feature == kFeaturePixelDiff && _features.printCheck())
    return _features.printCheck()->id;
  return std::nullopt;
}

void VisionPc::templateSet(int feature) {
  // Before the first label a plain one is drawn in its place, so the golden store gets a frame in
  // either case. The frame count does not move.
  const QByteArray frame = _current ? _current->framePng : draw(SimLabel(), _frameId).framePng;
  _golden.onTemplateSet(feature, _width, _height, frame);
}

void VisionPc::queueLabel(SimLabel label) {
  QMutexLocker lock(&_mutex);
  _queue.push_back(std::move(label));
}

// The frame id is carried along but not drawn, so equal labels give equal picture bytes whatever
// their number.
InspectedLabel VisionPc::draw(const SimLabel &label, int frameId) const {
  // A grey label with dark bars; each defect a dark blob on the frame, framed on the result.
  SimGreyImage templ(_width, _height, 200);
  // At 320 by 200 the bars start at x 40, 46 and so on up to 118, each 3 wide, and run from y 50
  // to 149.
  for (int x = _width / 8; x < _width * 3 / 8; x += 6)
    templ.fill(QRect(x, _height / 4, 3, _height / 2), 40);
  // Copied before the defects go in, which keeps the template free of them; the result below is
  // copied from the frame in the same way, so only it gets the outlines.
  SimGreyImage frame = templ;
  for (const QList<QRect> *rects : {&label.adhesion, &label.printErrors, &label.templateErrors})
    for (const QRect &rect : *rects)
      frame.fill(rect, 20);
  // The outline stands two pixels outside the defect: a 20 by 10 blob at (100, 100) is framed by a
  // 24 by 14 box at (98, 98).
  SimGreyImage result = frame;
  for (const QList<QRect> *rects : {&label.adhesion, &label.printErrors, &label.templateErrors})
    for (const QRect &rect : *rects)
      result.outline(rect.adjusted(-2, -2, 2, 2), 0);
  return {label, frameId, _width, _height, frame.png(), result.png(), templ.png()};
}

// Queued labels go first, then the persona's in a circle, and a default label when there are
// neither. Returns the status reports for the caller to send; nothing goes through the status sink
// here.
QList<QByteArray> VisionPc::inspectLabel() {
  QMutexLocker lock(&_mutex);
  SimLabel label;
  if (!_queue.empty()) {
    label = std::move(_queue.front());
    _queue.pop_front();
  } else if (!_personaLabels.isEmpty()) {
    // A copy, so the counts added below do not pile up in the persona's label when its turn comes
    // again.
    label = _personaLabels[_nextPersonaLabel];
    _nextPersonaLabel = (_nextPersonaLabel + 1) % _personaLabels.size();
  }
  ++_frameId;
  // The feature outcomes join the label's category report.
  const int counts[] = {_ocr.mismatchCount(label), _features.offsetExceeded(label) ? 1 : 0,
                        _features.printCheckFailures(label)};
  const char *names[] = {"ocrMismatch", "offsetExceeded", "contentMissingExceeded"};
  for (int i = 0; i < 3; ++i)
    if (counts[i] > 0)
      label.categories[names[i]] += counts[i];
  // Drawn after the counts were added, since the stored label is the one the result replies read.
  _current = draw(label, _frameId);
  // Before the pass check, so the golden store sees failed labels too.
  _golden.onLabel(_width, _height, _current->framePng);
  // A pass leaves an earlier pause as it is; only a key in onControl ends one.
  if (label.pass)
    return {QByteArrayLiteral("req;visual;1")};
  _visualPaused = true;
  QList<QByteArray> reports{"req;error;2,0," + QByteArray::number(kVisualPauseError)};
  if (!label.errorGroups.isEmpty()) {
    Json params = Json::array();
    // The groups are joined into one list: {1, 2} and {3} would be sent as [1, 2, 3].
    for (const auto &group : label.errorGroups)
      for (int v : group)
        params.push_back(v);
    const Json post{{"cmd", "post"}, {"data", {{"errId", kVisualPauseError}, {"paramList", params}}}};
    const QByteArray json = QByteArray::fromStdString(post.dump());
    // The length counts the bytes of the JSON text behind it, without the semicolon between them.
    reports.append("req;postInfo;" + QByteArray::number(json.size()) + ';' + json);
  }
  return reports;
}

bool VisionPc::visualPaused() const {
  QMutexLocker lock(&_mutex);
  return _visualPaused;
}

void VisionPc::setReleaseDelayMs(qint64 ms) {
  QMutexLocker lock(&_mutex);
  _releaseDelayMs = ms;
}

void VisionPc::setStatusSink(std::function<void(QByteArray, qint64)> sink) {
  QMutexLocker lock(&_mutex);
  _statusSink = std::move(sink);
}

// Sets the number of keys to refuse and does not add to it; 0 ends the refusals.
void VisionPc::refuseControl(int count, bool releaseAnyway) {
  QMutexLocker lock(&_mutex);
  _refuseControls = count;
  _releaseWhenRefused = releaseAnyway;
}

// Returns the retCode for the key and, when the key ends a pause, reports the release. The status
// is put into that report unchanged: 2 gives "req;error;2,0,0".
int VisionPc::onControl(const QString &key, int status) {
  // Copied out under the lock and called after it is released, so the sink may call back into this
  // object.
  std::function<void(QByteArray, qint64)> sink;
  qint64 delay = 0;
  int retCode = kOk;
  {
    QMutexLocker lock(&_mutex);
    // Any key uses up a refusal, even one that releases nothing or comes while there is no pause.
    const bool refused = _refuseControls > 0;
    if (refused) {
      --_refuseControls;
      retCode = 500;
    }
    const bool releasing = key == QLatin1String("printerPrintNext") ||
                           key == QLatin1String("printerReprint") || key == QLatin1String("printerCancel");
    // The pause is cleared by the first key that releases, so a second one sends no further
    // report.
    if (_visualPaused && releasing && (!refused || _releaseWhenRefused)) {
      _visualPaused = false;
      sink = _statusSink;
      delay = _releaseDelayMs;
    }
  }
  // Empty when nothing was released or no sink is set; calling an empty std::function would throw.
  if (sink)
    sink("req;error;" + QByteArray::number(status) + ",0,0", delay);
  return retCode;
}

// Replaces an earlier forced status for this code, but leaves its other kinds of fault in place,
// so they can act on one reply together.
void VisionPc::overrideStatus(quint32 code, int status, int count) {
  QMutexLocker lock(&_mutex);
  _faults[code].statusCount = count;
  _faults[code].status = status;
}

void VisionPc::sendEmptyPayload(quint32 code, int count) {
  QMutexLocker lock(&_mutex);
  _faults[code].emptyCount = count;
}

void VisionPc::announceBeyondPayload(quint32 code, qsizetype extra, int count) {
  QMutexLocker lock(&_mutex);
  _faults[code].beyondCount = count;
  _faults[code].beyond = extra;
}

// Has no count: it serves one successful reply, and a second call before that overwrites the
// first.
void VisionPc::replaceNextPayload(quint32 code, QByteArray payload) {
  QMutexLocker lock(&_mutex);
  _faults[code].replacement = std::move(payload);
}

// A copy made under the lock, so the caller can read it while requests go on changing the store;
// the getters below work alike.
std::optional<SimOcrStore::Template> VisionPc::ocrTemplate() const {
  QMutexLocker lock(&_mutex);
  return _ocr.held();
}

void VisionPc::echoOtherOcrTemplateId(const QString &id, int count) {
  QMutexLocker lock(&_mutex);
  _ocr.echoOtherId(id, count);
}

void VisionPc::renameHeldOcrTemplate(const QString &id) {
  QMutexLocker lock(&_mutex);
  _ocr.renameHeld(id);
}

void VisionPc::setOcrTemplateTailFault(SimOcrStore::TailFault fault) {
  QMutexLocker lock(&_mutex);
  _ocr.setTailFault(fault);
}

std::optional<SimFeatureStore::Offset> VisionPc::offsetTemplate() const {
  QMutexLocker lock(&_mutex);
  return _features.offset();
}

std::optional<SimFeatureStore::PrintCheck> VisionPc::printCheckTemplate() const {
  QMutexLocker lock(&_mutex);
  return _features.printCheck();
}

QList<std::pair<QString, QString>> VisionPc::advancedConfig() const {
  QMutexLocker lock(&_mutex);
  return _features.config();
}

QList<QList<std::pair<QString, QString>>> VisionPc::advancedConfigWrites() const {
  QMutexLocker lock(&_mutex);
  return _features.configWrites();
}

int VisionPc::ocrMatchLevel() const {
  QMutexLocker lock(&_mutex);
  return _ocr.matchLevel();
}

std::optional<int> VisionPc::ocrMatchMaxSubs() const {
  QMutexLocker lock(&_mutex);
  return _ocr.matchMaxSubs();
}

void VisionPc::setOffsetTemplateTailFault(SimFeatureStore::OffsetTailFault fault) {
  QMutexLocker lock(&_mutex);
  _features.setOffsetTailFault(fault);
}

void VisionPc::setFeatureHasNoGolden(int feature, bool noGolden) {
  QMutexLocker lock(&_mutex);
  _noGolden[feature] = noGolden;
}

std::optional<SimGoldenStore::Golden> VisionPc::golden(int feature) const {
  QMutexLocker lock(&_mutex);
  return _golden.golden(feature);
}

int VisionPc::goldenChunkIndexSeen(int index) const {
  QMutexLocker lock(&_mutex);
  return _golden.chunkIndexSeen(index);
}

void VisionPc::failGoldenPersist(int count) {
  QMutexLocker lock(&_mutex);
  _golden.failPersist(count);
}

void VisionPc::failGoldenChunk(int index, int status, int count) {
  QMutexLocker lock(&_mutex);
  _golden.failChunk(index, status, count);
}

void VisionPc::overwriteGoldenAtNextTemplateSet() {
  QMutexLocker lock(&_mutex);
  _golden.overwriteAtNextTemplateSet(true);
}

void VisionPc::learnGoldenFromNextLabel(bool on) {
  QMutexLocker lock(&_mutex);
  _golden.learnFromNextLabel(on);
}

void VisionPc::echoOtherGoldenFeature(int count) {
  QMutexLocker lock(&_mutex);
  _golden.echoOtherFeature(count);
}

// Counts refused requests as well. Code 0 stands for those whose payload was too short to hold a
// code.
int VisionPc::requestCount(quint32 code) const {
  QMutexLocker lock(&_mutex);
  int n = 0;
  for (const Request &request : _requests)
    n += request.code == code;
  return n;
}

QList<VisionPc::Request> VisionPc::requests() const {
  QMutexLocker lock(&_mutex);
  return _requests;
}

std::optional<InspectedLabel> VisionPc::current() const {
  QMutexLocker lock(&_mutex);
  return _current;
}

int VisionPc::frameId() const {
  QMutexLocker lock(&_mutex);
  return _frameId;
}

}  // namespace printer_sim

namespace printer_sim {

// Takes exactly one change per message and returns false for anything else, with the boxes and the
// log left untouched.
bool VisionPc::applyTargetInfo(const Json &data) {
  QMutexLocker lock(&_mutex);
  if (!data.is_object() || data.size() != 1)
    return false;
  const auto entry = data.begin();
  const std::string key = entry.key();
  const Json &value = entry.value();
  if (key == "userAdhesionRects" || key == "noVerifyRects") {
    const std::optional<QList<QRect>> rects = targetRects(value);
    if (!rects)
      return false;
    // The no-verify list is replaced as a whole, while user boxes are added to those present. An
    // empty list is the way to clear the user boxes, as appending it would do nothing.
    if (key == "noVerifyRects")
      _noVerifyBoxes = *rects;
    else if (rects->isEmpty())
      _userBoxes.clear();
    else
      _userBoxes.append(*rects);
  } else if (key == "userCancelAdhesionRects") {
    if (!value.is_array())
      return false;
    QList<int> positions;
    for (const Json &position : value) {
      if (!position.is_number_integer())
        return false;
      positions.append(position.get<int>());
    }
    // Removed from the highest position down, so the positions still to come stay right: 0 and 2
    // out of three boxes leave the middle one. Upwards, removing 0 first would move the last box
    // to position 1.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    // Without this a position named twice would also take the box that moved into its place.
    // unique needs the sorted order.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    // Positions beyond the list are skipped, and the message still counts as accepted.
    for (int position : positions)
      if (position >= 0 && position < _userBoxes.size())
        _userBoxes.removeAt(position);
  } else {
    return false;
  }
  // Reached by accepted messages only, so the log holds them in the order they were applied.
  _targetInfos.append(data);
  return true;
}

QList<QRect> VisionPc::userAdhesionBoxes() const {
  QMutexLocker lock(&_mutex);
  return _userBoxes;
}

QList<QRect> VisionPc::noVerifyBoxes() const {
  QMutexLocker lock(&_mutex);
  return _noVerifyBoxes;
}

QList<Json> VisionPc::targetInfos() const {
  QMutexLocker lock(&_mutex);
  return _targetInfos;
}

}  // namespace printer_sim
