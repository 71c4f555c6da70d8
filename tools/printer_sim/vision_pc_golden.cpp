/*
 * Assembles goldens pushed in chunks, checks them and answers reads of them. Each feature has at
 * most one image under assembly and one stored golden, and the stored one is replaced by a push
 * only after the last chunk has passed every check. Digesting can run between chunks through
 * digestArrived(), and the last chunk finishes whatever is still undone. Template and label events
 * can also write goldens directly, when the matching faults are switched on.
 */
#include "printer_sim/vision_pc_golden.h"

#include "printer_sim/vision_pc_payloads.h"

#include "link/sdk_data_pack_buffer.h"

#include <QtEndian>

namespace printer_sim {

namespace {

// Status words of the replies; 0 means success.
constexpr int kPersistFailed = -2;
constexpr int kShortBody = -3;
constexpr int kBadFeature = -1;
constexpr int kUnsupported = -10;
constexpr int kBadHeader = -11;
constexpr int kSequence = -12;
constexpr int kTemplateId = -13;
constexpr int kBadPng = -14;

// The IHDR size of a PNG, or none.
std::optional<std::pair<int, int>> pngSize(const QByteArray &png) {
  // The signature takes 8 bytes, then come the chunk length and type with 4 each, so width starts
  // at 16 and height at 20, and 24 bytes are the least that hold both.
  if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR")
    return std::nullopt;
  return std::pair{int(qFromBigEndian<quint32>(png.constData() + 16)),
                   int(qFromBigEndian<quint32>(png.constData() + 20))};
}

}  // namespace

int SimGoldenStore::pushChunk(QByteArrayView afterCode,
                              const std::function<std::optional<QString>(int)> &heldTemplateId) {
  // Read in place: a chunk is a quarter megabyte, and a golden up to 256 of them.
  VisionReader r(QByteArray::fromRawData(afterCode.data(), afterCode.size()));
  const auto feature = r.word();
  const auto templateId = r.text();
  const auto index = r.word(), count = r.word(), w = r.word(), h = r.word();
  // Only h is tested of the four words, relying on the earlier ones being there whenever h is. The
  // 32 + 4 bytes are the digest and the chunk length.
  if (!feature || !templateId || !h || r.left() < 32 + 4)
    return kShortBody;
  const QByteArrayView rest = afterCode.last(r.left());
  const QByteArray sha = rest.first(32).toByteArray();
  const qint32 chunkLength = qFromLittleEndian<qint32>(rest.data() + 32);
  const QByteArrayView chunk = rest.sliced(36);
  // The length must match the rest of the body exactly, so extra bytes are refused as well as
  // missing ones.
  if (chunkLength < 0 || chunkLength != chunk.size())
    return kShortBody;
  if (!_transfer)
    return kUnsupported;
  if (*count < 1 || *w <= 0 || *h <= 0 || *feature < 1 || *feature > 3 || *index < 0 || *index >= *count)
    return kBadHeader;
  // Counted before the fault and sequence checks, so refused and repeated chunks count too, while
  // those with a bad header do not.
  ++_indexSeen[*index];
  if (auto fault = _chunkFaults.find(*index); fault != _chunkFaults.end() && fault->second.second > 0) {
    --fault->second.second;
    // Dropping the assembly means the host cannot resend just this chunk: unless it is chunk 0, it
    // would then be out of sequence.
    _assembly.erase(*feature);
    return fault->second.first;
  }
  // Creates an empty assembly if there is none. Its next is 0, so a push that opens with chunk 2
  // fails the order check below and the empty entry is erased again.
  Assembly &a = _assembly[*feature];
  if (*index == 0) {
    // A first chunk always starts the image afresh.
    a = Assembly{};
    a.templateId = *templateId;
    a.count = *count;
    a.width = *w;
    a.height = *h;
    a.sha256 = sha;
    // Room for the whole image at once, in large pages where the system has them.
    a.bytes = sdk_func::reserveLargeBuffer(qsizetype(*count) * chunk.size());
  } else if (*index != a.next || *count != a.count || sha != a.sha256 || *templateId != a.templateId) {
    // Count, digest and template id must repeat in every chunk. Width and height are taken from
    // chunk 0 alone.
    _assembly.erase(*feature);
    return kSequence;
  }
  // Asked again for each chunk, as the template may change during a push. With no template held,
  // any id is accepted.
  const std::optional<QString> held = heldTemplateId(*feature);
  if (held && *held != *templateId) {
    _assembly.erase(*feature);
    return kTemplateId;
  }
  a.bytes.append(chunk);
  a.next = *index + 1;
  if (a.next < a.count)
    return 0;
  // Moved out and erased before the final checks, so a failure in any of them leaves no assembly
  // behind. The reference a is dead after the erase.
  Assembly done = std::move(a);
  _assembly.erase(*feature);
  // At least the chunk just appended is still undigested here, and the result is right only once
  // all bytes are in.
  digestArrived(done);
  if (done.digest.result() != done.sha256)
    return kSequence;
  const auto size = pngSize(done.bytes);
  if (!size || size->first != done.width || size->second != done.height)
    return kBadPng;
  // Comes last, so only a push that is otherwise good uses up one of the counted failures.
  if (_persistFailures > 0) {
    // The old golden stays as it was.
    --_persistFailures;
    return kPersistFailed;
  }
  _goldens[*feature] = Golden{done.width, done.height, done.sha256, done.bytes};
  return 0;
}

void SimGoldenStore::digestArrived(Assembly &assembly) {
  // Feeds only the new bytes: with 500 held and 300 digested it adds 200, and a second call
  // straight after adds none.
  assembly.digest.add(assembly.bytes.constData() + assembly.digested,
                      assembly.bytes.size() - assembly.digested);
  assembly.digested = assembly.bytes.size();
}

void SimGoldenStore::digestArrived() {
  for (auto &[feature, assembly] : _assembly)
    digestArrived(assembly);
}

int SimGoldenStore::replyFeature(int feature) {
  if (_echoOther > 0) {
    --_echoOther;
    // Names the next feature round the ring: 1 gives 2, 2 gives 3 and 3 gives 1.
    return feature % 3 + 1;
  }
  return feature;
}

std::pair<int, QByteArray> SimGoldenStore::goldenReply(const QByteArray &afterCode) {
  const auto feature = VisionReader(afterCode).word();
  if (!feature)
    return {kShortBody, {}};
  if (*feature < 1 || *feature > 3)
    return {kBadFeature, {}};
  const auto it = _goldens.find(*feature);
  // No golden is not an error: status 0 with an empty payload. It returns before replyFeature(),
  // so it does not use up an echo fault.
  if (it == _goldens.end())
    return {0, {}};
  const Golden &g = it->second;
  return {
      0, VisionWriter().word(replyFeature(*feature)).word(g.width).word(g.height).bytes() + g.sha256 + g.png};
}

std::pair<int, QByteArray> SimGoldenStore::infoReply(const QByteArray &afterCode) {
  const auto feature = VisionReader(afterCode).word();
  if (!feature)
    return {kShortBody, {}};
  if (*feature < 1 || *feature > 3)
    return {kBadFeature, {}};
  const auto it = _goldens.find(*feature);
  // Without a golden the reply keeps its full layout, with zero sizes, a digest of 32 zero bytes
  // and a final word of 0 instead of 1.
  const Golden g = it == _goldens.end() ? Golden{0, 0, QByteArray(32, '\0'), {}} : it->second;
  return {0, VisionWriter().word(replyFeature(*feature)).word(g.width).word(g.height).bytes() + g.sha256 +
                 VisionWriter().word(it == _goldens.end() ? 0 : 1).bytes()};
}

void SimGoldenStore::onTemplateSet(int feature, int width, int height, const QByteArray &frame) {
  if (_overwrite) {
    // The faulty vision PC re-teaches itself from the live frame while setting the template.
    _overwrite = false;
    // Replaces even a golden the host has pushed, and its digest is then that of the frame.
    _goldens[feature] = Golden{width, height, bytes::sha256(frame), frame};
    return;
  }
  // Learning waits for the next label and is armed only for a feature that has no golden yet.
  if (_learn && !hasGolden(feature))
    _learnPending[feature] = true;
}

void SimGoldenStore::onLabel(int width, int height, const QByteArray &frame) {
  for (const auto &[feature, pending] : _learnPending)
    if (pending)
      _goldens[feature] = Golden{width, height, bytes::sha256(frame), frame};
  // Cleared so that each arming learns from one label only.
  _learnPending.clear();
}

std::optional<SimGoldenStore::Golden> SimGoldenStore::golden(int feature) const {
  const auto it = _goldens.find(feature);
  if (it == _goldens.end())
    return std::nullopt;
  return it->second;
}

int SimGoldenStore::chunkIndexSeen(int index) const {
  const auto it = _indexSeen.find(index);
  return it == _indexSeen.end() ? 0 : it->second;
}

}  // namespace printer_sim
