// A loaded product configuration put onto the printer and the vision PC: the printer's
// configuration file, the regions and the three templates with their goldens, one
// operation at a time and with automatic inspection suspended meanwhile.
#include "visual_check/visual_check_controller.h"

#include "core/outside_json.h"
#include "core/sdk_log.h"
#include "transport/raw_command_client.h"
#include "visual_check/json_fields.h"
#include "visual_check/product_config_store.h"
#include "visual_check/visual_check_controller_product_config_queue.h"

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Limit for one region send, not for the whole transfer; _sendRegionsToPrinter passes it to each
// of its two or three sends.
constexpr qint64 kApplyRegionSendLimitMs = 10000;

// Wraps a value as a one-key object, so targetInfo("noVerifyRects", [[1,2,3,4]]) gives
// {"noVerifyRects": [[1,2,3,4]]}.
ordered_json targetInfo(const char *key, ordered_json value) {
  ordered_json data = ordered_json::object();
  data[key] = std::move(value);
  return data;
}

// [x, y, width, height] of each coordinate map, truncated toward zero; a value that is
// no number raises.
ordered_json printerRects(const ordered_json &maps) {
  // Starts as an explicit array because a default-made JSON value is null; empty input must come
  // out as [], which is what clears a list. A map with x 10.9, y -3.7, width 20.5 and height 8
  // becomes [10, -3, 20, 8].
  ordered_json rects = ordered_json::array();
  for (const ordered_json &m : maps)
    rects.push_back(
        ordered_json::array({visual_json::truncatedInt(m, "x"), visual_json::truncatedInt(m, "y"),
                             visual_json::truncatedInt(m, "width"), visual_json::truncatedInt(m, "height")}));
  return rects;
}

// Keeps fractions, unlike printerRects, because the result is compared and held locally. Built
// from two corners: x 10.5 with width 20 puts the right edge at 30.5.
QRectF rectOf(const ordered_json &m) {
  const double x = visual_json::number(m, "x");
  const double y = visual_json::number(m, "y");
  return QRectF(QPointF(x, y),
                QPointF(x + visual_json::number(m, "width"), y + visual_json::number(m, "height")));
}

// Returns a reference into map or to the caller's empty list, so both must outlive the result. A
// missing key or a value that is no array counts as an empty list, not as an error.
const ordered_json &listOr(const ordered_json &map, const char *key, const ordered_json &empty) {
  if (!map.is_object())
    return empty;
  const auto it = map.find(key);
  return it != map.end() && it->is_array() ? *it : empty;
}

// What one template step needs of its feature.
struct TemplateStep {
  // Selects the feature for the golden checks and for the clears around them, so it must match the
  // template the callbacks below deal with.
  GoldenFeature feature;
  // Name used in the step's general log lines; gateWord is the one used when a golden check blocks
  // the template.
  QString word;
  QString gateWord;
  // Parses the document's value (raises on a bad one), keeps it and gives its template id.
  std::function<QString(const ordered_json &)> parse;
  // Sends what parse kept, so it may run only after parse has succeeded.
  std::function<QCoro::Task<bool>()> upload;
  // Used when the configuration has no template. The clear ahead of an upload goes through
  // _clearFeatureBeforeProductConfigSet instead.
  std::function<QCoro::Task<bool>()> clear;
  // Tells whether a template is held locally, which decides if an unconfirmed clear counts as a
  // failure.
  std::function<bool()> held;
  // Remembers the local state and gives the function that puts it back.
  std::function<std::function<void()>()> remember;
};

// Runs one template in a fixed order: parse, clear the old one, check the golden, upload, check
// the golden again. A value that is no object, such as the null of an absent key, takes the
// clearing path. Value, step and golden are taken by value so that the coroutine frame owns them
// across suspensions; the controller is a reference and must outlive the task.
QCoro::Task<bool> applyTemplateStep(VisualCheckController &c, TemplateStep step, ordered_json value,
                                    std::optional<GoldenSnapshot> golden) {
  if (!value.is_object()) {
    // The configuration has no such template: the vision PC's goes too.
    const bool had = step.held();
    // Both the held flag and the remembered state have to be taken before the clear starts, since
    // they describe what was there before it.
    const std::function<void()> restore = step.remember();
    auto clearing = step.clear();
    const bool cleared = co_await std::move(clearing);
    // An unconfirmed clear is tolerated if nothing was held: had=false, cleared=false succeeds.
    // With had=true, cleared=false the step fails and the local state is put back.
    if (!had || cleared) {
      c._debug(QStringLiteral("[ProductConfig] applyProductConfig ") + step.word +
               QStringLiteral(" template cleared (none in config)"));
      co_return true;
    }
    // Without confirmation the vision PC may still hold the template, so the local copy returns;
    // the signal comes after it so that listeners read the restored state.
    restore();
    emit c.changed();
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: clear ") + step.word +
                   QStringLiteral(" template"));
    co_return false;
  }
  try {
    // Parsing comes first: a malformed template raises here, before the vision PC's present one
    // has been cleared.
    const QString templateId = step.parse(value);
    // Yields no result, so a clear that fails does not stop the upload. Once past this point, a
    // later failure does not bring the previous template back.
    auto clearing = c._clearFeatureBeforeProductConfigSet(step.feature);
    co_await std::move(clearing);
    // First golden check, made with the id of the new template before it is uploaded. A refusal
    // clears the feature again and ends the step with nothing uploaded.
    auto gate = c.applyGoldenBeforeSet(step.feature, golden, templateId);
    if (!co_await std::move(gate)) {
      auto blocking = c._clearFeatureAfterGoldenBlock(step.feature);
      co_await std::move(blocking);
      sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig blocked: ") + step.gateWord +
                     QStringLiteral(" golden"));
      co_return false;
    }
    auto uploading = step.upload();
    if (!co_await std::move(uploading)) {
      sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: upload ") + step.word +
                     QStringLiteral(" template"));
      co_return false;
    }
    // Second check, against the same golden, now that the upload is done. It catches a golden
    // altered by the upload itself, and then the template just uploaded is cleared again.
    auto verifying = c.verifyGoldenAfterSet(step.feature, golden);
    if (co_await std::move(verifying)) {
      c._debug(QStringLiteral("[ProductConfig] applyProductConfig ") + step.word +
               QStringLiteral(" template applied"));
      co_return true;
    }
    auto blocking = c._clearFeatureAfterGoldenBlock(step.feature);
    co_await std::move(blocking);
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig blocked: ") + step.gateWord +
                   QStringLiteral(" golden changed by SET"));
    co_return false;
  } catch (const std::exception &e) {
    // Reached by a std::exception from anywhere in the try block, from parsing to the last check.
    // It becomes a plain false, so the caller sees a failed step and not an exception.
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: parse ") + step.word +
                   QStringLiteral(" template ") + QString::fromUtf8(e.what()));
    co_return false;
  }
}

QCoro::Task<bool> sendVisualUpdate() {
  // The client and the command are locals of the coroutine, which keeps them alive until the
  // awaited send has finished.
  SendCommandData raw;
  const QByteArray command = QByteArrayLiteral("#VISUALU");
  auto sending = raw.sendCommand(command);
  co_return co_await std::move(sending);
}

// Production statistics are reset only after a successful apply, and after automatic detection has
// resumed. A missing order is passed on as an empty string.
QCoro::Task<bool> applyAndReset(VisualCheckController &c, ordered_json document, ResolvedGoldens goldens,
                                QString name, std::optional<QString> order) {
  // A plain lambda that returns the member's task, not a coroutine itself. The member takes its
  // arguments by value, so its frame does not depend on the captures once the task exists.
  std::function<QCoro::Task<bool>()> inner = [&c, document, goldens]() {
    return c._applyProductConfigLocked(document, goldens);
  };
  auto applying = c._withAutoDetectionSuspended(std::move(inner));
  const bool ok = co_await std::move(applying);
  if (ok)
    c.resetProductionStats(name, order.value_or(QString()));
  co_return ok;
}

}  // namespace

QCoro::Task<bool> VisualCheckController::applyProductConfigAndReset(ordered_json document,
                                                                    ResolvedGoldens goldens,
                                                                    QString productName,
                                                                    std::optional<QString> newProductOrder) {
  // Captures copies, so the action stays usable even if it starts after this call's own arguments
  // have been used up.
  std::function<QCoro::Task<bool>()> action = [this, document, goldens, productName, newProductOrder]() {
    return applyAndReset(*this, document, goldens, productName, newProductOrder);
  };
  auto running =
      _runProductConfigOperation<bool>(QStringLiteral("applyProductConfigAndReset"), std::move(action));
  co_return co_await std::move(running);
}

// Counts nested suspensions, and only the outermost pair logs. One call inside another takes the
// depth 0, 1, 2, 1, 0: the suspend line appears on leaving 0, the resume line on returning to it.
QCoro::Task<bool> VisualCheckController::_withAutoDetectionSuspended(
    std::function<QCoro::Task<bool>()> action) {
  if (autoDetectionSuspendDepth++ == 0)
    _logPt(QStringLiteral(
        "[切产品] 挂起自动检测（applyProductConfigAndReset）——期间不再发起自动取帧，避免「CLEAR "
        "之后、基准还没推完」窗口里的假 NG（工控机侧答复 C5）"));
  // Holds the outcome until the depth is lowered again. If an exception left directly from the
  // await, the count would stay raised and detection would remain suspended.
  std::optional<bool> result;
  std::exception_ptr error;
  try {
    auto running = action();
    result = co_await std::move(running);
  } catch (...) {
    error = std::current_exception();
  }
  if (--autoDetectionSuspendDepth == 0)
    _logPt(QStringLiteral("[切产品] 恢复自动检测（applyProductConfigAndReset）"));
  if (error)
    std::rethrow_exception(error);
  // Safe to dereference: without a stored error, the await above has completed and filled the
  // result.
  co_return *result;
}

// Works through the printer's configuration, #VISUALU, the regions, then the OCR, offset and
// print-check templates. The first failure returns false and the steps before it stay applied;
// nothing is rolled back here. Malformed regions raise instead of returning false.
QCoro::Task<bool> VisualCheckController::_applyProductConfigLocked(ordered_json document,
                                                                   ResolvedGoldens goldens) {
  _debug(QStringLiteral("[ProductConfig] applyProductConfig start"));
  // Blocks and degraded features of an earlier run are dropped before the first early return, so
  // that what remains afterwards belongs to this run.
  _clearGoldenBlocks();
  lastApplyDegradedGoldenFeatures.clear();
  const auto base64 = document.find("config_base64");
  // The type is tested before get, which raises on a value that is no string. An absent, wrongly
  // typed or empty configuration ends the run before anything is sent.
  if (base64 == document.end() || !base64->is_string() || base64->get<std::string>().empty()) {
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: config_base64 empty"));
    co_return false;
  }
  // An error in the golden section as a whole stops the run before the printer is touched, and
  // leaves a block entry for display. Issues with single features, handled below, let it continue.
  if (goldens.error) {
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: golden 段无效 ") +
                   *goldens.error);
    goldenBlocks.append(
        {QStringLiteral("visualCheckGoldenBlockedTitle"), QStringLiteral("visualCheckGoldenVerifyFailed")});
    emit changed();
    co_return false;
  }
  lastApplyDegradedGoldenFeatures = goldens.issues;
  if (!goldens.issues.isEmpty()) {
    QStringList issues;
    for (const GoldenSidecarIssue &issue : goldens.issues)
      issues << issue.toString();
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig: golden 侧车不可用 ") +
                   issues.join(QLatin1Char(',')) + QStringLiteral(" —— 这些功能按「无基准」处理"));
  }
  const QByteArray configBytes =
      QByteArray::fromBase64(QByteArray::fromStdString(base64->get<std::string>()));
  const auto regionsIt = document.find("regions");
  // An absent key becomes an empty object, hence two empty lists, and the printer's regions are
  // cleared. A key that is present but null is no object and raises.
  const ordered_json regions = regionsIt != document.end() ? *regionsIt : ordered_json::object();
  if (!regions.is_object())
    throw visual_json::JsonTypeError("regions is not an object");
  const ordered_json empty = ordered_json::array();
  const ordered_json accepted = listOr(regions, "accepted", empty);
  const ordered_json noVerify = listOr(regions, "no_verify", empty);
  _debug(QStringLiteral("[ProductConfig] applyProductConfig data: configBytes=") +
         QString::number(configBytes.size()) + QStringLiteral(" accepted=") +
         QString::number(accepted.size()) + QStringLiteral(" noVerify=") + QString::number(noVerify.size()));

  auto uploading = _uploadPrinterConfig(configBytes);
  if (!co_await std::move(uploading)) {
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: upload config"));
    co_return false;
  }
  std::function<QCoro::Task<bool>()> update = [] { return sendVisualUpdate(); };
  auto updating = _runVisualPrinterCommand<bool>(QStringLiteral("visualUpdate"), std::move(update));
  const bool updated = co_await std::move(updating);
  _debug(QStringLiteral("[ProductConfig] applyProductConfig visual update ") +
         (updated ? QStringLiteral("ok") : QStringLiteral("failed")));
  if (!updated) {
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: #VISUALU"));
    co_return false;
  }
  // The regions go out only after this pause, which follows a confirmed #VISUALU.
  co_await core::clock().delay(VisualUpdateSettleMs);

  // The printer comes first: if a send fails, the local region lists are still those from before.
  auto sending = _sendRegionsToPrinter(accepted, noVerify);
  if (!co_await std::move(sending)) {
    sdk_func::info(QStringLiteral("[ProductConfig] applyProductConfig failed: send regions"));
    co_return false;
  }
  _debug(QStringLiteral("[ProductConfig] applyProductConfig regions sent to printer"));
  _applyRegionsFromConfig(accepted, noVerify);
  _debug(QStringLiteral("[ProductConfig] applyProductConfig regions applied"));

  // Gives a copy of the value, or null for an absent key. Null is no object, so applyTemplateStep
  // then clears that template.
  const auto valueOf = [&document](const char *key) {
    const auto it = document.find(key);
    return it != document.end() ? *it : ordered_json();
  };
  // The three templates run one after another. If the offset step fails, the OCR template stays
  // applied and print-check is not attempted.
  auto ocr = _applyOcrTemplateFromProductConfig(valueOf("ocr_template"), goldens[GoldenFeature::ocr]);
  if (!co_await std::move(ocr))
    co_return false;
  auto offset =
      _applyOffsetTemplateFromProductConfig(valueOf("offset_template"), goldens[GoldenFeature::contentShift]);
  if (!co_await std::move(offset))
    co_return false;
  auto printCheck = _applyPrintCheckTemplateFromProductConfig(valueOf("print_check_template"),
                                                              goldens[GoldenFeature::pixelDiff]);
  if (!co_await std::move(printCheck))
    co_return false;
  _debug(QStringLiteral("[ProductConfig] applyProductConfig success"));
  co_return true;
}

QCoro::Task<bool> VisualCheckController::_applyOcrTemplateFromProductConfig(
    ordered_json value, std::optional<GoldenSnapshot> golden) {
  // Shared by the parse and upload callbacks: parse fills it, upload dereferences it. That holds
  // because applyTemplateStep never uploads before parsing, and calls neither when it only clears.
  auto parsed = std::make_shared<std::optional<OcrTemplateConfig>>();
  TemplateStep step{GoldenFeature::ocr,
                    QStringLiteral("OCR"),
                    QStringLiteral("OCR"),
                    [parsed](const ordered_json &v) {
                      *parsed = OcrTemplateConfig::fromJson(v);
                      return (*parsed)->templateId;
                    },
                    [this, parsed] { return uploadOcrTemplate(**parsed); },
                    [this] { return clearOcrTemplate(); },
                    [this] { return currentOcrTemplate.has_value(); },
                    [this]() -> std::function<void()> {
                      // The copy is taken when remember is called, not when the returned function
                      // runs, so a clear in between cannot change it.
                      return [this, kept = currentOcrTemplate] { currentOcrTemplate = kept; };
                    }};
  auto running = applyTemplateStep(*this, std::move(step), std::move(value), std::move(golden));
  co_return co_await std::move(running);
}

QCoro::Task<bool> VisualCheckController::_applyOffsetTemplateFromProductConfig(
    ordered_json value, std::optional<GoldenSnapshot> golden) {
  auto parsed = std::make_shared<std::optional<OffsetTemplate>>();
  TemplateStep step{GoldenFeature::contentShift,
                    QStringLiteral("offset"),
                    QStringLiteral("offset"),
                    [parsed](const ordered_json &v) {
                      *parsed = OffsetTemplate::fromJson(v);
                      return (*parsed)->templateId;
                    },
                    [this, parsed] { return uploadOffsetTemplate(**parsed); },
                    [this] { return clearOffsetTemplate(); },
                    [this] { return currentOffsetTemplate.has_value(); },
                    [this]() -> std::function<void()> {
                      // The latest result is kept and put back along with the template, so a
                      // failed clear does not leave the template without it.
                      return [this, kept = currentOffsetTemplate, result = latestOffsetResult] {
                        currentOffsetTemplate = kept;
                        latestOffsetResult = result;
                      };
                    }};
  auto running = applyTemplateStep(*this, std::move(step), std::move(value), std::move(golden));
  co_return co_await std::move(running);
}

QCoro::Task<bool> VisualCheckController::_applyPrintCheckTemplateFromProductConfig(
    ordered_json value, std::optional<GoldenSnapshot> golden) {
  auto parsed = std::make_shared<std::optional<PrintCheckTemplate>>();
  // The one step whose two words differ: "print-check" in the general log lines, "printCheck" in
  // those about a blocked golden.
  TemplateStep step{GoldenFeature::pixelDiff,
                    QStringLiteral("print-check"),
                    QStringLiteral("printCheck"),
                    [parsed](const ordered_json &v) {
                      *parsed = PrintCheckTemplate::fromJson(v);
                      return (*parsed)->templateId;
                    },
                    [this, parsed] { return uploadPrintCheckTemplate(**parsed); },
                    [this] { return clearPrintCheckTemplate(); },
                    [this] { return currentPrintCheckTemplate.has_value(); },
                    [this]() -> std::function<void()> {
                      return [this, kept = currentPrintCheckTemplate, result = latestPrintCheckResult] {
                        currentPrintCheckTemplate = kept;
                        latestPrintCheckResult = result;
                      };
                    }};
  auto running = applyTemplateStep(*this, std::move(step), std::move(value), std::move(golden));
  co_return co_await std::move(running);
}

// Best effort: an unconfirmed clear or a std::exception is only logged, and applyTemplateStep goes
// on to the golden check either way.
QCoro::Task<> VisualCheckController::_clearFeatureBeforeProductConfigSet(GoldenFeature feature) {
  const QString name = golden_baseline::goldenFeatureName(feature);
  try {
    // Lets the branches pick one of three clears and share a single await. A feature that is
    // neither ocr nor contentShift is taken as print-check.
    std::optional<QCoro::Task<bool>> clearing;
    if (feature == GoldenFeature::ocr)
      clearing.emplace(clearOcrTemplate());
    else if (feature == GoldenFeature::contentShift)
      clearing.emplace(clearOffsetTemplate());
    else
      clearing.emplace(clearPrintCheckTemplate());
    if (!co_await std::move(*clearing))
      sdk_func::info(QStringLiteral("[ProductConfig] SET 前清除 ") + name +
                     QStringLiteral(" 旧模板未确认：工控机可能仍持上一产品模板（0x0701 可能回 -13）"));
  } catch (const std::exception &e) {
    sdk_func::info(QStringLiteral("[ProductConfig] SET 前清除 ") + name + QStringLiteral(" 旧模板失败: ") +
                   QString::fromUtf8(e.what()));
  }
}

QCoro::Task<bool> VisualCheckController::_sendRegionsToPrinter(ordered_json accepted, ordered_json noVerify) {
  // Both lists are converted before the first send, so a bad coordinate raises while the printer's
  // regions are still untouched.
  const ordered_json acceptedRects = printerRects(accepted);
  const ordered_json noVerifyRectsPayload = printerRects(noVerify);
  const auto never = [] { return false; };
  // An empty list goes first to drop the previous product's accepted regions.
  auto clearing = _sendTargetInfoQueued(targetInfo("userAdhesionRects", ordered_json::array()), never,
                                        kApplyRegionSendLimitMs);
  if (!co_await std::move(clearing)) {
    sdk_func::info(QStringLiteral("[ProductConfig] send regions failed: clear accepted regions"));
    co_return false;
  }
  // With no accepted regions the clear above is already the final state. Three accepted regions
  // mean three sends in all, none means two.
  if (!acceptedRects.empty()) {
    auto sending =
        _sendTargetInfoQueued(targetInfo("userAdhesionRects", acceptedRects), never, kApplyRegionSendLimitMs);
    if (!co_await std::move(sending)) {
      sdk_func::info(QStringLiteral("[ProductConfig] send regions failed: accepted regions"));
      co_return false;
    }
  }
  // Sent even when empty, as no separate clear precedes it for this list.
  auto skipping = _sendTargetInfoQueued(targetInfo("noVerifyRects", noVerifyRectsPayload), never,
                                        kApplyRegionSendLimitMs);
  if (!co_await std::move(skipping)) {
    sdk_func::info(QStringLiteral("[ProductConfig] send regions failed: no-verify regions"));
    co_return false;
  }
  co_return true;
}

void VisualCheckController::_applyRegionsFromConfig(const ordered_json &accepted,
                                                    const ordered_json &noVerify) {
  // Goes through the import so that accepted regions are matched against the detected ones in the
  // same way. The text carries no noVerifyRects key, so that list is rebuilt here; a failing
  // import raises before it is touched.
  importGrayRectsData(QString::fromStdString(ordered_json{{"grayRects", accepted}}.dump()));
  noVerifyRects.clear();
  for (const ordered_json &m : noVerify) {
    SelectableRect entry;
    // The size before appending, so the index equals the position in the list, starting at 0 after
    // the clear.
    entry.index = int(noVerifyRects.size());
    entry.rect = rectOf(m);
    entry.type = RectType::noVerify;
    noVerifyRects.append(entry);
  }
  emit changed();
}

// Replaces the accepted regions with those of the text. A rectangle that matches a detected one
// marks it as accepted; the others are kept as user regions.
void VisualCheckController::importGrayRectsData(const QString &text) {
  try {
    const std::string utf8 = text.toStdString();
    std::string why;
    // A parse failure comes back as a discarded value with the reason in why, and is turned into
    // an exception here.
    const ordered_json data = core::parseOutsideJson(utf8, &why);
    if (data.is_discarded())
      throw std::runtime_error(why);
    if (!data.is_object() || !data.contains("grayRects"))
      throw std::runtime_error("Invalid import file format: missing grayRects field");
    if (data.contains("ocrTemplate") && data["ocrTemplate"].is_object())
      OcrTemplateConfig::fromJson(data["ocrTemplate"]);  // a bad one fails the import
    const ordered_json &items = visual_json::list(data, "grayRects");
    // All rectangles are converted before the old regions are cleared, so a bad grayRects entry
    // leaves the existing ones in place.
    QList<QRectF> rects;
    for (const ordered_json &m : items)
      rects << rectOf(m);
    _clearAllAcceptedRegions();
    for (const QRectF &rect : rects) {
      // Stays -1 if no detected rectangle matches; otherwise the loop ends at the first match.
      qsizetype detected = -1;
      for (qsizetype p = 0; p < selectableRects.size() && detected < 0; ++p)
        if (_isSameRect(selectableRects[p].rect, rect))
          detected = p;
      if (detected >= 0) {
        // Two input rectangles may match the same detected one; its index is then entered once.
        if (!acceptedRectIndexes.contains(int(detected))) {
          acceptedRectIndexes.append(int(detected));
          selectableRects[detected].isAccepted = true;
          _debug(QStringLiteral("导入用户手动标记的可接受区域: index=") + QString::number(detected));
        }
        continue;
      }
      // Drops repeats among the undetected ones. Starting from empty lists, input A, B, B with A
      // matching detected index 4 gives accepted indexes [4] and a single user region B with index
      // 0.
      const bool known = std::any_of(userAdhesionRects.cbegin(), userAdhesionRects.cend(),
                                     [&](const SelectableRect &r) { return _isSameRect(r.rect, rect); });
      if (known)
        continue;
      SelectableRect entry;
      entry.index = int(userAdhesionRects.size());
      entry.rect = rect;
      entry.type = RectType::normal;
      userAdhesionRects.append(entry);
      _debug(QStringLiteral("添加新的可接受区域"));
    }
    if (data.contains("noVerifyRects")) {
      for (const ordered_json &m : visual_json::list(data, "noVerifyRects")) {
        SelectableRect entry;
        // Continues from what the list already holds: with two entries present, the first one
        // added gets index 2.
        entry.index = int(noVerifyRects.size());
        entry.rect = rectOf(m);
        entry.type = RectType::noVerify;
        noVerifyRects.append(entry);
      }
      sdk_func::info(QStringLiteral("导入不检测区域: ") + QString::number(noVerifyRects.size()) +
                     QStringLiteral(" 个"));
    }
    sdk_func::info(QStringLiteral("导入完成 — 可接受区域: 手动=") +
                   QString::number(acceptedRectIndexes.size()) + QStringLiteral(" 打印机=") +
                   QString::number(userAdhesionRects.size()) + QStringLiteral(", 不检测区域: ") +
                   QString::number(noVerifyRects.size()));
    emit changed();
  } catch (const std::exception &e) {
    // Gives callers one exception type and prefix, whether the text, a field or a coordinate was
    // at fault.
    throw std::runtime_error(std::string("Import failed: ") + e.what());
  }
}
