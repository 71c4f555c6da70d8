// Product configurations on disk: where they live and how they are named, saving the
// printer's current state under a product name, listing, loading and deleting.
#include "visual_check/visual_check_controller.h"

#include "command/cmd_files.h"
#include "core/sdk_log.h"
#include "link/app_secrets.h"
#include "link/globals.h"
#include "link/sdk_reply_value.h"
#include "transport/raw_command_client.h"
#include "visual_check/product_config_store.h"
#include "visual_check/visual_check_controller_product_config_queue.h"
#include "visual_check/visual_passthrough_codec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
namespace codec = visual_passthrough_codec;

namespace {

// Relative to the documents folder; _ensureProductConfigDir joins the two.
const QString kProductsFolder = QStringLiteral("visual_check_products");

// "saved_at": local time with milliseconds, and microseconds when they are not zero.
QString savedAtNow() {
  // One clock reading supplies both parts, so the milliseconds and the microseconds belong to the
  // same instant.
  const qint64 us = core::clock().nowUs();
  QString text =
      QDateTime::fromMSecsSinceEpoch(us / 1000).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (us % 1000 != 0)
    text += QStringLiteral("%1").arg(int(us % 1000), 3, 10, QLatin1Char('0'));
  return text;
}

// Keeps just the four coordinates of each rect, as numbers. A key absent from the map is written
// as 0, because an invalid QVariant converts to 0.
ordered_json coordinateList(const QList<QVariantMap> &maps) {
  ordered_json list = ordered_json::array();
  for (const QVariantMap &m : maps)
    list.push_back(ordered_json{{"x", m.value(QStringLiteral("x")).toDouble()},
                                {"y", m.value(QStringLiteral("y")).toDouble()},
                                {"width", m.value(QStringLiteral("width")).toDouble()},
                                {"height", m.value(QStringLiteral("height")).toDouble()}});
  return list;
}

QString yesNo(bool given) {
  return given ? QStringLiteral("true") : QStringLiteral("false");
}

// The first type-3 listing entry whose name ends in "config.json".
std::optional<QString> configFileName(const SdkReplyValue &listing) {
  const ordered_json *map = listing.get<ordered_json>();
  if (!map || !map->is_object())
    return std::nullopt;
  // Shares the matching rule with the deletion, so the file looked for is of the same kind as the
  // file removed beforehand.
  if (const std::optional<ordered_json> entry = VisualCheckController::_configFileToDelete(*map)) {
    const ordered_json &first = (*entry)[0];
    if (first.contains("name") && first["name"].is_string())
      return QString::fromStdString(first["name"].get<std::string>());
  }
  return std::nullopt;
}

// A usable reply has to pass on three levels: it arrived, its retCode is 200 and its status is 0.
bool replyOk(const std::optional<VisualPassthroughReply> &reply) {
  return reply && reply->retCode() == 200 && reply->status() == 0;
}

// Gets the printer to write its configuration to a file and brings that file back. The order is
// delete, command, poll, download, read. Each failed step logs its reason and returns nullopt; the
// failed deletion is the exception.
QCoro::Task<std::optional<QByteArray>> fetchConfigNow(VisualCheckController &c) {
  c._debug(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes start"));
  if (!globals::isConnected) {
    sdk_func::info(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes failed: not connected"));
    co_return std::nullopt;
  }
  // A listing that is not JSON ends the fetch here, before the printer's files are touched.
  const SdkReplyValue initial = co_await sdk_func::fileInquire(3);
  if (!initial.get<ordered_json>()) {
    sdk_func::info(
        QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes failed: fileInquire initial"));
    co_return std::nullopt;
  }
  // The old file goes before the command is sent because the poll below recognises a file by its
  // name alone and cannot tell an earlier configuration from a new one.
  if (std::optional<ordered_json> old =
          VisualCheckController::_configFileToDelete(*initial.get<ordered_json>())) {
    c._debug(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes delete existing: ") +
             QString::fromStdString((*old)[0].value("name", std::string())));
    co_await sdk_func::filesDelete(std::move(*old));  // its outcome does not matter
  }
  // Tasks are named before they are awaited: temporaries inside a co_await expression
  // are not safe with this compiler.
  SendCommandData raw;
  // Kept in a local variable, so the bytes outlive the send that is awaited next.
  const QByteArray command = QByteArrayLiteral("#VISUALY");
  auto sending = raw.sendCommand(command);
  if (!co_await std::move(sending)) {
    sdk_func::info(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes failed: send #VISUALY"));
    co_return std::nullopt;
  }
  std::optional<QString> name;
  // Waits first and asks afterwards, giving the printer time to write. The loop ends at the first
  // match, or after ConfigFilePolls rounds of ConfigFilePollMs plus the time the listings take.
  for (int poll = 0; poll < VisualCheckController::ConfigFilePolls && !name; ++poll) {
    co_await core::clock().delay(VisualCheckController::ConfigFilePollMs);
    const SdkReplyValue listing = co_await sdk_func::fileInquire(3);
    // A listing that fails or has no match leaves the name empty, which costs one round and does
    // not end the fetch.
    name = configFileName(listing);
  }
  if (!name) {
    sdk_func::info(
        QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes failed: config.json not found"));
    co_return std::nullopt;
  }
  // A folder of this download's own: another page's download meanwhile keeps its folder.
  const QString folder = c.documentsFolder();
  QDir().mkpath(folder);
  auto downloading = sdk_func::fileDownloadTo(3, *name, folder);
  // Any outcome other than stored counts as a failure, so a partial or refused download is not
  // read below.
  if (co_await std::move(downloading) != sdk_func::DownloadOutcome::stored) {
    sdk_func::info(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes failed: download ") + *name);
    co_return std::nullopt;
  }
  // Turns the printer's name into a path below the download folder: \dir\config.json becomes
  // dir/config.json. Leading slashes are dropped so that joining with the folder leaves a single
  // separator.
  QString relative = *name;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  while (relative.startsWith(QLatin1Char('/')))
    relative.remove(0, 1);
  const QString local = folder + QLatin1Char('/') + relative;
  QFile file(local);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
    sdk_func::info(
        QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes failed: local file missing ") + local);
    co_return std::nullopt;
  }
  QByteArray bytes = file.readAll();
  c._debug(QStringLiteral("[ProductConfig] fetchLatestPrinterConfigBytes success: bytes=") +
           QString::number(bytes.size()));
  co_return bytes;
}

// Gathers the printer's current state and writes it as one product archive: configuration file,
// marked rects, templates, goldens. Nothing is written until the reads are done, so a failure on
// the way leaves an archive saved earlier as it was.
QCoro::Task<ProductConfigSaveResult> saveCurrentNow(VisualCheckController &c,
                                                    VisualCheckController::ProductConfigProgressFn onProgress,
                                                    QString name) {
  c._debug(QStringLiteral("[ProductConfig] saveCurrentProductConfig start: name=") + name);
  // Checked before any printer traffic, since without a key the archive cannot be saved and the
  // long reads would be wasted.
  if (!c.productConfigSecretSet()) {
    sdk_func::info(QStringLiteral("[ProductConfig] saveCurrentProductConfig refused: ") +
                   QString::fromUtf8(product_config_archive::kNoSecretError));
    co_return ProductConfigSaveResult::noSecret;
  }
  if (!globals::isConnected) {
    sdk_func::info(QStringLiteral("[ProductConfig] saveCurrentProductConfig failed: not connected"));
    co_return ProductConfigSaveResult::notConnected;
  }
  if (onProgress)
    onProgress({ProductConfigStage::readPrinterConfig, 0, 0});
  // The fetch runs as a visual printer command of its own, inside the product operation that
  // surrounds this whole save.
  auto fetching = c._fetchLatestPrinterConfigBytes();
  const std::optional<QByteArray> configBytes = co_await std::move(fetching);
  if (!configBytes) {
    sdk_func::info(QStringLiteral("[ProductConfig] saveCurrentProductConfig failed: configBytes is null"));
    co_return ProductConfigSaveResult::configFetchFailed;
  }
  // Both rect lists are copied here, so edits made on the page during the awaits that follow do
  // not get into this save.
  const QList<QVariantMap> accepted = c.exportAcceptedRectsList();
  const QList<QVariantMap> noVerify = VisualCheckController::_exportRectList(c.noVerifyRects);
  // Has to come before the templates are turned into JSON below, because it replaces the
  // controller's copies with what the printer holds now.
  auto refreshing = c._refreshTemplatesForProductConfigSave();
  if (!co_await std::move(refreshing))
    co_return ProductConfigSaveResult::templateReadFailed;
  // The relay is a callable even if the caller gave no progress function, so the capture does not
  // receive an empty one.
  std::function<void(const ProductConfigProgress &)> relay = [onProgress](const ProductConfigProgress &p) {
    if (onProgress)
      onProgress(p);
  };
  auto capturing = c.captureGoldensForConfiguredFeatures(std::move(relay));
  const GoldenCaptureResult capture = co_await std::move(capturing);
  // Missing goldens are named in the log but do not stop the save; they change just the result
  // code at the end.
  if (!capture.missing.isEmpty()) {
    QStringList names;
    for (GoldenFeature f : capture.missing)
      names << golden_baseline::goldenFeatureName(f);
    sdk_func::info(QStringLiteral("[ProductConfig] saveCurrentProductConfig: golden 缺失 ") +
                   names.join(QLatin1Char(',')));
  }
  // A feature without a template stays nullopt, and its key is then left out of the document.
  std::optional<ordered_json> ocr, offset, printCheck;
  if (c.currentOcrTemplate)
    ocr = c.currentOcrTemplate->toJson();
  if (c.currentOffsetTemplate)
    offset = c.currentOffsetTemplate->toJson();
  if (c.currentPrintCheckTemplate)
    printCheck = c.currentPrintCheckTemplate->toJson();
  // A file name clash with another product leaves this call as an exception and not as a result
  // code.
  auto saving = c.saveProductConfig(accepted, *configBytes, capture.bundle, noVerify, std::move(ocr),
                                    std::move(offset), std::move(printCheck), onProgress, name);
  co_await std::move(saving);
  c._debug(QStringLiteral("[ProductConfig] saveCurrentProductConfig success (golden ") +
           QString::number(capture.bundle.items().size()) + QStringLiteral(" 张, 缺 ") +
           QString::number(capture.missing.size()) + QStringLiteral(" 项)"));
  co_return capture.missing.isEmpty() ? ProductConfigSaveResult::success
                                      : ProductConfigSaveResult::successWithoutGolden;
}

// Deletes a product's archive after checking that it belongs to that product. Returns false if
// there is no file or the stored name differs.
QCoro::Task<bool> deleteNow(VisualCheckController &c, QString name) {
  const QString file = co_await c._productConfigFile(name);
  if (!QFile::exists(file)) {
    c._debug(QStringLiteral("[ProductConfig] deleteProductConfig: not found ") + name);
    co_return false;
  }
  const std::optional<QString> stored = co_await c._storedProductNameFromFile(file);
  // Different product names can map to one file, for example "a b" and "a_b", so the name inside
  // decides. If no name can be read, the deletion goes ahead, which lets a damaged archive be
  // removed.
  if (stored && *stored != name) {
    sdk_func::info(QStringLiteral("[ProductConfig] deleteProductConfig refused: request=") + name +
                   QStringLiteral(" fileProduct=") + *stored);
    co_return false;
  }
  co_await c._archiveStore().deleteArchive(file);
  c._debug(QStringLiteral("[ProductConfig] deleteProductConfig: deleted ") + name);
  co_return true;
}

}  // namespace

// Turns a product name into one that file systems accept. For example, "A/B: 1" becomes "A_B__1":
// slash and colon each give an underscore, and then the blank does. The mapping is not unique, so
// saving, loading and deleting compare the name stored in the archive.
QString VisualCheckController::productConfigSafeName(const QString &productName) {
  static const QRegularExpression reserved(QStringLiteral(R"([\\/:*?"<>|])"));
  static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
  // Works on a copy; the unchanged name is still needed for the document and for comparisons.
  QString safe = productName;
  safe.replace(reserved, QStringLiteral("_"));
  safe.replace(blanks, QStringLiteral("_"));
  return safe.trimmed();
}

// Creates the store on first use and derives its key then, so a secret set later has no effect
// while this store exists. An unset secret leaves the key empty, which productConfigSecretSet
// reports.
ProductConfigArchive &VisualCheckController::_archiveStore() {
  if (!_productConfigArchive) {
    const QString secret = app_secrets::configEncryptSecret();
    QByteArray key;
    if (secret.isEmpty())
      sdk_func::info(
          QStringLiteral("[ProductConfig] 未设置产品配置密钥 configEncryptSecret：产品配置不能保存，"
                         "只读取未加密的产品配置"));
    else
      key = product_config_archive::productConfigKeyFromSecret(secret);
    _productConfigArchive = std::make_unique<ProductConfigArchive>(std::move(key));
  }
  return *_productConfigArchive;
}

// Asks the store and not the settings, so the answer matches the key that a save would use. The
// first call creates the store.
bool VisualCheckController::productConfigSecretSet() {
  return !_archiveStore().key.isEmpty();
}

// Runs mkpath on each call, which succeeds if the folder is already there, so a folder removed
// while the program runs comes back.
QCoro::Task<QString> VisualCheckController::_ensureProductConfigDir() {
  const QString folder = QDir(documentsFolder()).filePath(kProductsFolder);
  QDir().mkpath(folder);
  co_return folder;
}

// The one place where a product name becomes a path. Save, load and delete go through it and so
// agree on the file.
QCoro::Task<QString> VisualCheckController::_productConfigFile(QString productName) {
  const QString folder = co_await _ensureProductConfigDir();
  co_return folder + QLatin1Char('/') + productConfigSafeName(productName) + QStringLiteral(".zntv");
}

QCoro::Task<std::optional<ProductConfigReadResult>> VisualCheckController::_readProductConfigArchive(
    QString file, ProductConfigProgressFn onProgress) {
  auto reading = _archiveStore().read(std::move(file), std::move(onProgress));
  co_return co_await std::move(reading);
}

// Reads a product's archive without applying it to the printer or the page. Returns nullopt if the
// file is absent, cannot be decoded or belongs to another product; the log tells these apart.
QCoro::Task<std::optional<ProductConfigReadResult>> VisualCheckController::loadProductConfigArchive(
    QString productName, ProductConfigProgressFn onProgress) {
  _debug(QStringLiteral("[ProductConfig] loadProductConfig start: name=") + productName);
  const QString file = co_await _productConfigFile(productName);
  if (!QFile::exists(file)) {
    sdk_func::info(QStringLiteral("[ProductConfig] loadProductConfig failed: file not found ") + file);
    co_return std::nullopt;
  }
  auto reading = _readProductConfigArchive(file, std::move(onProgress));
  std::optional<ProductConfigReadResult> read = co_await std::move(reading);
  if (!read) {
    sdk_func::info(QStringLiteral("[ProductConfig] loadProductConfig failed: cannot decode file"));
    co_return std::nullopt;
  }
  // An archive that carries no product name is accepted; a refusal needs a stored name that
  // differs from the requested one.
  if (const std::optional<QString> stored = read->productName(); stored && *stored != productName) {
    sdk_func::info(QStringLiteral("[ProductConfig] loadProductConfig failed: requested=") + productName +
                   QStringLiteral(" fileProduct=") + *stored);
    co_return std::nullopt;
  }
  // Serves the log line alone. A missing or malformed regions entry counts as 0, so odd content
  // does not turn a good read into an exception.
  const auto count = [&](const char *key) {
    const auto regions = read->json.find("regions");
    if (regions == read->json.end() || !regions->is_object() || !regions->contains(key) ||
        !(*regions)[key].is_array())
      return qsizetype(0);
    return qsizetype((*regions)[key].size());
  };
  _debug(QStringLiteral("[ProductConfig] loadProductConfig success: path=") + file +
         QStringLiteral(" formatVersion=") + QString::number(read->formatVersion) +
         QStringLiteral(" accepted=") + QString::number(count("accepted")) + QStringLiteral(" noVerify=") +
         QString::number(count("no_verify")) + QStringLiteral(" golden=") +
         QString::number(read->goldens.bundle ? read->goldens.bundle->items().size() : 0) +
         QStringLiteral(" goldenIssues=") + QString::number(read->goldens.issues.size()));
  co_return read;
}

// Runs the save as one product operation. deleteProductConfig uses the same runner.
QCoro::Task<ProductConfigSaveResult> VisualCheckController::saveCurrentProductConfig(
    ProductConfigProgressFn onProgress, QString productName) {
  // The arguments are captured by value because the action may start after this call's own
  // parameters have been given up.
  std::function<QCoro::Task<ProductConfigSaveResult>()> action = [this, onProgress, productName]() {
    return saveCurrentNow(*this, onProgress, productName);
  };
  auto running = _runProductConfigOperation<ProductConfigSaveResult>(
      QStringLiteral("saveCurrentProductConfig"), std::move(action));
  co_return co_await std::move(running);
}

// Runs the entire fetch as one printer command, so the deletion, the polling and the download
// belong together and are not separate entries for the runner.
QCoro::Task<std::optional<QByteArray>> VisualCheckController::_fetchLatestPrinterConfigBytes() {
  std::function<QCoro::Task<std::optional<QByteArray>>()> action = [this]() { return fetchConfigNow(*this); };
  auto running = _runVisualPrinterCommand<std::optional<QByteArray>>(
      QStringLiteral("fetchLatestPrinterConfigBytes"), std::move(action));
  co_return co_await std::move(running);
}

// Reads the three templates one after another and stops at the first failure. A printer without a
// template for a feature is not a failure; an unreadable one is, since the save would otherwise
// store an old copy as the current state.
QCoro::Task<bool> VisualCheckController::_refreshTemplatesForProductConfigSave() {
  // Each task named first: a temporary awaited in a condition is not safe with this compiler.
  auto ocr = fetchOcrTemplateFromPrinter();
  if (co_await std::move(ocr) == OcrTemplateFetchStatus::failed) {
    sdk_func::info(QStringLiteral("[ProductConfig] saveCurrentProductConfig failed: read OCR template"));
    co_return false;
  }
  auto offset = _refreshOffsetTemplateForProductSave();
  if (co_await std::move(offset) == ProductConfigTemplateReadStatus::failed) {
    sdk_func::info(QStringLiteral("[ProductConfig] saveCurrentProductConfig failed: read offset template"));
    co_return false;
  }
  auto printCheck = _refreshPrintCheckTemplateForProductSave();
  if (co_await std::move(printCheck) == ProductConfigTemplateReadStatus::failed) {
    sdk_func::info(
        QStringLiteral("[ProductConfig] saveCurrentProductConfig failed: read print-check template"));
    co_return false;
  }
  co_return true;
}

// Brings currentOffsetTemplate in line with the printer. A failed request or decoding leaves the
// old value in place, while an empty payload clears it and reports noTemplate.
QCoro::Task<ProductConfigTemplateReadStatus> VisualCheckController::_refreshOffsetTemplateForProductSave() {
  const auto reply = co_await sendVisualPassthrough(codec::encodeOffsetGetTemplate());
  // Tested before the payload, so that an error reply with no data is not taken for "no template"
  // and does not clear the current one.
  if (!replyOk(reply)) {
    _logPt(QStringLiteral("保存产品配置：偏移模板拉取失败"));
    co_return ProductConfigTemplateReadStatus::failed;
  }
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    _logPt(QStringLiteral("保存产品配置：偏移模板为空"));
    currentOffsetTemplate.reset();
    emit changed();
    co_return ProductConfigTemplateReadStatus::noTemplate;
  }
  try {
    // The assignment takes place after decoding has returned, so an exception in the decoder
    // leaves the member unchanged and emits nothing.
    currentOffsetTemplate = codec::decodeOffsetTemplate(payload);
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("保存产品配置：偏移模板解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("保存产品配置：偏移模板解码失败"), QString::fromUtf8(e.what()));
    co_return ProductConfigTemplateReadStatus::failed;
  }
  // The decoder can also report that there is no template, by returning an empty optional. The
  // member is already empty then, so just the signal is left to send.
  if (!currentOffsetTemplate) {
    emit changed();
    co_return ProductConfigTemplateReadStatus::noTemplate;
  }
  _logPt(QStringLiteral("保存产品配置：偏移模板") + _offsetTemplateText(*currentOffsetTemplate));
  emit changed();
  co_return ProductConfigTemplateReadStatus::ok;
}

// Follows the same three outcomes as the offset refresh, with the print-check codec and member. A
// change to the rules of one belongs in the other as well.
QCoro::Task<ProductConfigTemplateReadStatus>
VisualCheckController::_refreshPrintCheckTemplateForProductSave() {
  const auto reply = co_await sendVisualPassthrough(codec::encodePrintCheckGetTemplate());
  if (!replyOk(reply)) {
    _logPt(QStringLiteral("保存产品配置：印刷校验模板拉取失败"));
    co_return ProductConfigTemplateReadStatus::failed;
  }
  const QByteArray payload = reply->payload.toByteArray();
  if (payload.isEmpty()) {
    _logPt(QStringLiteral("保存产品配置：印刷校验模板为空"));
    // An empty answer with good codes means that the printer has no such template, so a copy from
    // an earlier product must not remain and be saved with this one.
    currentPrintCheckTemplate.reset();
    emit changed();
    co_return ProductConfigTemplateReadStatus::noTemplate;
  }
  try {
    // Decodes first and assigns second, so a corrupt payload keeps the former template and ends as
    // failed.
    currentPrintCheckTemplate = codec::decodePrintCheckTemplate(payload);
  } catch (const std::exception &e) {
    _logPt(QStringLiteral("保存产品配置：印刷校验模板解码失败: ") + QString::fromUtf8(e.what()));
    sdk_func::error(QStringLiteral("保存产品配置：印刷校验模板解码失败"), QString::fromUtf8(e.what()));
    co_return ProductConfigTemplateReadStatus::failed;
  }
  if (!currentPrintCheckTemplate) {
    emit changed();
    co_return ProductConfigTemplateReadStatus::noTemplate;
  }
  _logPt(QStringLiteral("保存产品配置：印刷校验模板 区域=") +
         QString::number(currentPrintCheckTemplate->regions.size()));
  emit changed();
  co_return ProductConfigTemplateReadStatus::ok;
}

// Assembles the JSON document and hands it to the archive store with the goldens. Returns the path
// from the store. Throws std::logic_error if the file already belongs to another product.
QCoro::Task<QString> VisualCheckController::saveProductConfig(
    QList<QVariantMap> accepted, QByteArray configBytes, GoldenBundle goldens, QList<QVariantMap> noVerify,
    std::optional<ordered_json> ocrTemplate, std::optional<ordered_json> offsetTemplate,
    std::optional<ordered_json> printCheckTemplate, ProductConfigProgressFn onProgress, QString productName) {
  _debug(QStringLiteral("[ProductConfig] saveProductConfig start: name=") + productName +
         QStringLiteral(" configBytes=") + QString::number(configBytes.size()) +
         QStringLiteral(" accepted=") + QString::number(accepted.size()) + QStringLiteral(" noVerify=") +
         QString::number(noVerify.size()) + QStringLiteral(" ocr=") + yesNo(ocrTemplate.has_value()) +
         QStringLiteral(" offset=") + yesNo(offsetTemplate.has_value()) + QStringLiteral(" printCheck=") +
         yesNo(printCheckTemplate.has_value()) + QStringLiteral(" goldens=") +
         QString::number(goldens.items().size()));
  const QString file = co_await _productConfigFile(productName);
  // Must come before the save, which writes to this same path and could otherwise replace another
  // product's archive.
  co_await _ensureProductFileNameAvailable(file, productName);
  ordered_json document = ordered_json::object();
  // The name is stored as typed and not in its file form; that is what makes the later ownership
  // checks possible.
  document["product_name"] = productName.toStdString();
  document["saved_at"] = savedAtNow().toStdString();
  // The configuration is raw bytes, while a JSON string has to be valid text, hence Base64. Three
  // bytes become four characters.
  document["config_base64"] = configBytes.toBase64().toStdString();
  document["regions"] =
      ordered_json{{"accepted", coordinateList(accepted)}, {"no_verify", coordinateList(noVerify)}};
  // An absent template leaves its key out altogether, so a reader can tell it by the missing key
  // and need not handle a null.
  if (ocrTemplate)
    document["ocr_template"] = std::move(*ocrTemplate);
  if (offsetTemplate)
    document["offset_template"] = std::move(*offsetTemplate);
  if (printCheckTemplate)
    document["print_check_template"] = std::move(*printCheckTemplate);
  // The goldens and the document are moved from here on, so neither may be used below this line.
  auto saving = _archiveStore().save(file, std::move(goldens), std::move(onProgress), std::move(document));
  const QString saved = co_await std::move(saving);
  _debug(QStringLiteral("[ProductConfig] saveProductConfig success: path=") + saved +
         QStringLiteral(" formatVersion=2"));
  co_return saved;
}

// A free path, or a file that already holds this product, passes without a word, which is how a
// product is saved again. A file whose name cannot be read passes as well. A clash is reported by
// an exception that names both products.
QCoro::Task<> VisualCheckController::_ensureProductFileNameAvailable(QString file, QString productName) {
  if (!QFile::exists(file))
    co_return;
  const std::optional<QString> stored = co_await _storedProductNameFromFile(file);
  if (stored && *stored != productName)
    throw std::logic_error((QStringLiteral("产品配置文件名冲突：") + productName +
                            QStringLiteral(" 与已保存产品 ") + *stored + QStringLiteral(" 映射到同一个文件"))
                               .toStdString());
}

// Tries the archive's metadata first and falls back to a full read if that gives no usable name.
// Any exception ends as nullopt, so callers cannot tell an unreadable file from one without a
// name.
QCoro::Task<std::optional<QString>> VisualCheckController::_storedProductNameFromFile(QString file) {
  try {
    if (const std::optional<ordered_json> meta = _archiveStore().readMeta(file)) {
      const auto name = meta->find("product_name");
      if (name != meta->end() && name->is_string()) {
        // A name made up of blanks counts as missing and leads to the full read.
        const QString trimmed = QString::fromStdString(name->get<std::string>()).trimmed();
        if (!trimmed.isEmpty())
          co_return trimmed;
      }
    }
    const std::optional<ProductConfigReadResult> read = co_await _readProductConfigArchive(file);
    co_return read ? read->productName() : std::nullopt;
  } catch (...) {
    co_return std::nullopt;
  }
}

// Converts the store's entries to maps for display, in the order in which the store lists them.
// Reading the list also creates the folder, so a first start gives whatever the store finds there.
QCoro::Task<QList<QVariantMap>> VisualCheckController::listProductConfigFiles() {
  const QString folder = co_await _ensureProductConfigDir();
  const QList<ProductConfigEntry> entries = co_await _archiveStore().list(folder);
  QList<QVariantMap> maps;
  for (const ProductConfigEntry &entry : entries)
    maps << entry.toDisplayMap();
  co_return maps;
}

// The check and the removal run as one product operation, through the same runner as a save, so
// the file found to belong to the product is the one deleted.
QCoro::Task<bool> VisualCheckController::deleteProductConfig(QString productName) {
  std::function<QCoro::Task<bool>()> action = [this, productName]() { return deleteNow(*this, productName); };
  auto running = _runProductConfigOperation<bool>(QStringLiteral("deleteProductConfig"), std::move(action));
  co_return co_await std::move(running);
}
