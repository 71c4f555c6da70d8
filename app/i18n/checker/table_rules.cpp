/*
 * Separates the parts of a text that a translation keeps from its ordinary words, and holds the
 * lists of keys that get special treatment by language. isNameOnly, latinWords and words all work
 * on what withoutNames leaves after it strips markers, placeholders, codes and single letters, so
 * a change to doNotTranslate or a shared pattern shows in all three. The lists and shared patterns
 * are function-local statics, built on first use and handed out as const references, so the
 * functions may be called in any order.
 */
#include "i18n/checker/table_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace table_rules {

namespace {

// A token is "@", an ASCII letter, then as many ASCII letters and digits as follow. Chinese text
// may touch it ("@name的" gives "@name"), but a plain letter or digit written against it becomes
// part of the token, and an underscore ends it.
const QRegularExpression &atTokenPattern() {
  static const QRegularExpression re(QStringLiteral("@[A-Za-z][A-Za-z0-9]*"));
  return re;
}

// Unlike the "@" form, this one has a closing sign and allows underscores after the first letter.
// "{row_1}" matches; "{1}", "{}" and "{ name }" do not, and strayBraces counts their opening
// braces.
const QRegularExpression &braceTokenPattern() {
  static const QRegularExpression re(QStringLiteral("\\{[A-Za-z][A-Za-z0-9_]*\\}"));
  return re;
}

// Matches come from left to right and repeats are kept, so two lists can be compared for how often
// a token stands as well as for which tokens there are.
QStringList allMatches(const QRegularExpression &re, const QString &text) {
  QStringList found;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    found.append(it.next().captured());
  }
  return found;
}

// One pattern for every do-not-translate word, longest first, bounded by non-letters. A digit may
// stand right before a word (a value with its unit: "20ms", "10MB"), not right after it.
const QRegularExpression &namePattern() {
  static const QRegularExpression re = [] {
    QStringList terms = doNotTranslate();
    // The regex takes the first alternative that fits, not the longest. With "QV" ahead of "QV
    // Script", the second word would stay behind as ordinary English. Terms of equal length may
    // stand in either order, since two different ones cannot match at the same place.
    std::sort(terms.begin(), terms.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (QString &t : terms) {
      t = QRegularExpression::escape(t);
    }
    // The lookarounds keep short terms from eating parts of words: "OS" does not match in "iOS",
    // nor "ID" in "IDs", nor "NA" in "NA2", which has its own entry. Chinese characters are not
    // Latin, so "USB" written against one still matches.
    return QRegularExpression(
        QStringLiteral("(?<!\\p{Latin})(?:%1)(?![\\p{Latin}\\p{N}])").arg(terms.join('|')),
        QRegularExpression::UseUnicodePropertiesOption);
  }();
  return re;
}

// Matches a dot, a letter and one to five more letters or digits, with an optional star in front,
// as ".csv" or "*.xlsx". A letter or digit right before it rules it out, so the end of "Label.png"
// is left alone.
const QRegularExpression &extensionPattern() {
  static const QRegularExpression re(
      QStringLiteral("(?<![\\p{Latin}\\p{N}])\\*?\\.[A-Za-z][A-Za-z0-9]{1,5}(?![\\p{Latin}\\p{N}])"),
      QRegularExpression::UseUnicodePropertiesOption);
  return re;
}

}  // namespace

QStringList atTokens(const QString &text) {
  return allMatches(atTokenPattern(), text);
}

QStringList braceTokens(const QString &text) {
  return allMatches(braceTokenPattern(), text);
}

// Each token holds exactly one "@", so the difference counts the signs that begin no token and
// cannot be negative. "@@name 5@" has three signs and one token, which gives 2. In "me@host" the
// part "@host" reads as a token, which gives 0.
int strayAts(const QString &text) {
  return static_cast<int>(text.count(QLatin1Char('@')) - atTokens(text).size());
}

int strayBraces(const QString &text) {
  return static_cast<int>(text.count(QLatin1Char('{')) - braceTokens(text).size());
}

// namePattern matches these whole and with their case as written, so each spelling needs its own
// entry, as "WiFi" and "Wi-Fi" show. So does a term of several words: without "Matrix 2 of 5",
// "Matrix" and "of" would be left over as words. The order here is free because namePattern sorts
// a copy. A new term disappears from latinWords and words in each language, so an ordinary word
// does not belong here.
const QStringList &doNotTranslate() {
  static const QStringList terms{
      // product words and printer series
      "ZANTOR", "OMI", "QV Script", "QV", "TREVA", "TREVA™", "VASQ", "Kylin", "Dorrin", "Pimora", "Kelmar",
      "Torvin", "Torvin Pro", "Rookel", "Cortalis",
      // the printer's built-in font names
      "zantor-chn", "zantor-en",
      // RFID frequency region codes
      "NA", "NA2", "NA3", "EU3", "KR2", "CN1", "CN2",
      // symbologies
      "Code 128", "Code 39", "Code 93", "Codabar", "EAN-13", "EAN-8", "ITF", "ITF-14", "ISBN", "UPC-A",
      "UPC-E", "QR", "DataMatrix", "Data Matrix", "PDF417", "Han Xin", "GS1", "HIBC", "DMRE", "Matrix 2 of 5",
      // protocols, interfaces and formats
      "TCP", "UDP", "HTTP", "HTTPS", "NTP", "Modbus", "PLC", "Bluetooth", "BLE", "OTA", "ISO", "WEP", "WPA",
      "WPA2", "WPA3", "SSID", "LAN", "RS232", "PDF", "CSV", "Excel", "JPEG", "PNG", "WebP", "HEIC", "MP4",
      "MOV", "BMP", "GIF", "TIFF", "SVG", "JSON", "XML", "UTF-8", "GBK", "RTS/CTS", "XON/XOFF", "DSR/DTR",
      // units
      "mm", "inch", "dpi", "MB", "KB", "GB", "ms", "Hz", "bytes", "s",
      // codes
      "RFID", "USB", "IP", "IPv4", "IPv6", "MAC", "DNS", "DHCP", "Wi-Fi", "WiFi", "NFC", "OCR", "PGA", "ADC",
      "EPC", "TID", "Hex", "LHGH", "CPU", "RAM", "CIS", "AD", "ID", "LED", "AP", "VOID",
      // the firmware components a printer reports by name
      "BSP", "OS", "RT", "UI",
      // date pictures the user types as they stand
      "YYMMDD", "yyyy-MM-dd",
      // the vision system's codes: its industrial PC, "not good", the image-matching methods
      "IPC", "NG", "NCC", "ORB", "ECC",
      // phone platforms
      "iOS", "Android"};
  return terms;
}

QString withoutPlaceholders(const QString &text) {
  QString rest = text;
  rest.remove(atTokenPattern());
  rest.remove(braceTokenPattern());
  return rest;
}

// No letter of any script may touch the term, while digits may: "label" is found in "Label2" but
// not in "labels". Placeholders are taken out first, so "data" is not found in "@data". The
// pattern depends on the argument and is built anew on each call.
bool holdsTerm(const QString &text, const QString &term) {
  const QRegularExpression re(
      QStringLiteral("(?<!\\p{L})%1(?!\\p{L})").arg(QRegularExpression::escape(term)),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return re.match(withoutPlaceholders(text)).hasMatch();
}

// Each step works on what the last one left, so their order matters. For "Print 20ms @count (T)"
// the token goes first, then "ms" as a unit, then "T" as a lone letter, and "Print" is the one
// word left. Spaces and punctuation around the removed parts stay, so the result serves for
// finding letters, not for display.
QString withoutNames(const QString &text) {
  static const QRegularExpression manualMarker(QStringLiteral("^[phbt]\\|"),
                                               QRegularExpression::MultilineOption);
  QString rest = text;
  // The marker letters would otherwise count as text. They are known by their place at the start
  // of a line, so they go while the line starts are still as written.
  rest.remove(manualMarker);
  rest.remove(atTokenPattern());
  rest.remove(braceTokenPattern());
  // host names are configuration ("pool.ntp.org"), and markup tags are read by the program ("<getUserInfo>")
  static const QRegularExpression hostOrTag(
      QStringLiteral(
          "(?<![\\p{L}\\p{N}.-])[a-z0-9-]+(?:\\.[a-z0-9-]+)+(?![\\p{L}\\p{N}-])|</?[A-Za-z][A-Za-z0-9]*>"),
      QRegularExpression::UseUnicodePropertiesOption);
  // Takes lower-case names joined by dots in one piece, which also covers file names such as
  // "data.csv" and shortenings such as "e.g". Left in, "pool" and "org" would count as words.
  rest.remove(hostOrTag);
  // a field setting as the printer reports it ("isReprint=true") names a field and its value
  static const QRegularExpression fieldSetting(
      QStringLiteral("(?<![\\p{L}\\p{N}])[a-z][A-Za-z0-9]*=[A-Za-z0-9]+(?![\\p{L}\\p{N}])"),
      QRegularExpression::UseUnicodePropertiesOption);
  // The value goes with the name; otherwise "isReprint" and "true" would both be left as words.
  // The name must begin with a lower-case letter.
  rest.remove(fieldSetting);
  // a MAC address pattern shown as an example, its unknown bytes written "XX" ("DC:0D:30:XX:XX:XX")
  static const QRegularExpression macPattern(
      QStringLiteral("(?<![\\p{L}\\p{N}:])(?:[0-9A-FX]{2}:){5}[0-9A-FX]{2}(?![\\p{L}\\p{N}:])"),
      QRegularExpression::UseUnicodePropertiesOption);
  // This must come before the names: "AD" is a listed term, and taking that pair out of an address
  // first would break the run of six pairs this pattern needs, so that "XX" would be left behind
  // as a word.
  rest.remove(macPattern);
  rest.remove(extensionPattern());
  rest.remove(namePattern());
  // a lone letter is a symbol, not a word: an axis ("X 坐标"), a hex digit ("A-F"), a key letter ("(T)")
  static const QRegularExpression loneLetter(QStringLiteral("(?<!\\p{Latin})[A-Za-z](?!\\p{Latin})"),
                                             QRegularExpression::UseUnicodePropertiesOption);
  // Last, because "UPC-A" would otherwise lose its "A" and no longer match as a term. Accented
  // letters count as neighbours, so the "p" of "při" stays. In "don't" the apostrophe cuts off the
  // "t", which is removed, and "don" remains.
  rest.remove(loneLetter);
  return rest;
}

// "USB 300 dpi" gives true and "USB port" false. Letters of other scripts count as well, so
// Chinese wording makes it false. An empty text, or one of digits and signs alone, gives true.
bool isNameOnly(const QString &text) {
  const QString rest = withoutNames(text);
  return std::none_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isLetter(); });
}

// Takes runs of plain ASCII letters, so an accented letter splits a word: "číslo" gives "slo" here
// and "číslo" from words. Chinese characters are passed over, which leaves the Latin words that
// stand in a Chinese text.
QStringList latinWords(const QString &text) {
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
  return allMatches(latin, withoutNames(text));
}

// Takes runs of letters of any script, accented ones included. Chinese puts no spaces between
// words, so a whole phrase up to the next sign comes back as one entry.
QStringList words(const QString &text) {
  static const QRegularExpression word(QStringLiteral("\\p{L}+"),
                                       QRegularExpression::UseUnicodePropertiesOption);
  return allMatches(word, withoutNames(text));
}

bool hasCjk(const QString &text) {
  // Goes by code points because the last range lies above U+FFFF, where QString holds two units
  // for one character. The ranges cover ideographs; a text with no more than Chinese punctuation
  // such as "。" gives false.
  for (const char32_t c : text.toUcs4()) {
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2A6DF)) {
      return true;
    }
  }
  return false;
}

// Returns each listed character found, once, in the order of the text: "開關開機" gives "開關機". A
// character that both scripts share must not join the list, or correct Simplified text would
// return it too.
QString traditionalOnly(const QString &text) {
  // Traditional forms whose Simplified form differs, among the characters a printer
  // application's texts use most.
  static const QString traditional = QStringLiteral(
      "們個這說還點時間與從對開關會後來設機網讀寫錯誤確認連線號電腦標籤條碼檔資訊載傳輸選擇儲紙帶頭數據請務權"
      "戶驗證韌體簡單為無發動態應該顯區輯編製圖層復轉換儀測試調節熱記錄護滅掃裝");
  QString found;
  for (const QChar c : text) {
    if (traditional.contains(c) && !found.contains(c)) {
      found += c;
    }
  }
  return found;
}

// Unlike keptEnglishKeys this takes no language code, so an entry holds for all languages alike. A
// key whose text stays English in just one language belongs in that language's set there.
const QSet<QString> &sameAsEnglishKeys() {
  static const QSet<QString> keys{"DEF_LANG_RFID",
                                  "DEF_LANG_6C",
                                  "DEF_LANG_15693",
                                  "DEF_LANG_14443A",
                                  "DEF_LANG_USB",
                                  "qVScript",
                                  "compatTransportUsb",
                                  "PyFile",
                                  "LHGH",
                                  "referenceAD",
                                  "levelEdge",
                                  "adjustPara",
                                  "printValue",
                                  "gs1",
                                  "hibc",
                                  "dmre",
                                  "visualCheckCisScanV1",
                                  "visualCheckCisScanV2",
                                  "tokens",
                                  "xonXoff",
                                  "rtsCts",
                                  "dsrDtr",
                                  "band24G",
                                  "band5G",
                                  "securityNone",
                                  "securityWEP",
                                  "securityWPAWPA2Personal",
                                  "securityWPA3Personal",
                                  "languageVMLE",
                                  "languageVMLZ",
                                  "protocolISO18000_6C",
                                  "protocolISO18000_6B",
                                  "protocolISO180006B_UCODE",
                                  "protocolIPX64",
                                  "protocolIPX256",
                                  "protocolATA",
                                  "protocolGB_T29768",
                                  "protocolGJB7377_1",
                                  "degree0",
                                  "degree90",
                                  "degree180",
                                  "degree270",
                                  "unitMM",
                                  "unitInch",
                                  "unitDotMM",
                                  "unitDotInch",
                                  "resolutionNone",
                                  "resolution300to600",
                                  "resolution600to300",
                                  "zoomNone",
                                  "zoomX2",
                                  "zoomX05",
                                  "dpi203",
                                  "dpi300",
                                  "dpi600"};
  return keys;
}

// Czech and Spanish have a set of their own; another code, "zh" and "en" among them, gets the
// empty one, so callers need no special case. The sets are independent: "no" stands in the Spanish
// one alone, "data" in the Czech one alone, and "ntpGlobal" in both.
const QSet<QString> &keptEnglishKeys(const QString &language) {
  // Czech: words spelt as in English, axis and format letters, grades, the command and
  // font names the printer reads, and the time servers' host names; on the visual check and
  // phone screens also the product name, the printer's field names and data types, key and
  // axis letters, QR error levels, date patterns and symbology names.
  static const QSet<QString> czech{"DEF_LANG_SYM",
                                   "DEF_LANG_OFFLINE",
                                   "DEF_LANG_LAN",
                                   "DEF_LANG_PORT",
                                   "DEF_LANG_LCD",
                                   "data",
                                   "text",
                                   "plainTextWidget",
                                   "textEditing",
                                   "cornerRadiusShort",
                                   "posXShort",
                                   "posYShort",
                                   "YPosition",
                                   "interval",
                                   "motor",
                                   "email",
                                   "meter",
                                   "regionKR2",
                                   "regionMO",
                                   "regionVN",
                                   "regionAR",
                                   "autoInputEnter",
                                   "printerClockStyleRejected",
                                   "printerClockFontHint",
                                   "code25",
                                   "tdBarcode",
                                   "dateTypeLabel",
                                   "regionLabel",
                                   "formatLabel",
                                   "styleLabel",
                                   "rfidHexDataInvalidChar",
                                   "gradeBOrAbove",
                                   "gradeCOrAbove",
                                   "gradeDOrAbove",
                                   "ntpGlobal",
                                   "ntpEurope",
                                   "ntpAsia",
                                   "ntpOceania",
                                   "ntpNorthAmerica",
                                   "ntpSouthAmerica",
                                   "ntpAfrica",
                                   "ntpGoogle",
                                   "ntpApple",
                                   "ntpAliyun",
                                   "ntpChina",
                                   "ntpRussia",
                                   "ntpIndia",
                                   "ntpHongKong",
                                   "ntpBrazil",
                                   "visualCheckText",
                                   "visualCheckPrinterId",
                                   "visualCheckEqId",
                                   "visualCheckCisCategoryText",
                                   "visualCheckCisEthernet",
                                   "visualVerification",
                                   "mobileSettingsFirmware",
                                   "compatPrinterPort",
                                   "visualCheckHandModeHint",
                                   "visualCheckHandPan",
                                   "visualCheckPlcShort16Bit",
                                   "visualCheckPlcInt32HighWordFirst",
                                   "visualCheckHelpViewDetailsN",
                                   "visualCheckHelpViewDetailsNDesc",
                                   "visualCheckCisSaveConfigHint",
                                   "visualCheckCisCategoryBarcode1d",
                                   "visualCheckCisCategoryBarcode2d",
                                   "visualCheckCisAlignOrbScale",
                                   "compatBluetoothMacPlaceholder",
                                   "visualCheckDashboardPerMinute",
                                   "mobileEditorTextPlaceholder",
                                   "mobileRfidDataIndex",
                                   "mobileLabelEditorPositionX",
                                   "mobileLabelEditorPositionY",
                                   "mobileLabelEditorHoursAgo",
                                   "mobileLabelEditorDaysAgo",
                                   "mobileQrLowL",
                                   "mobileQrMediumM",
                                   "mobileQrHighQ",
                                   "mobileQrHighestH",
                                   "mobileBarcodeCustomFormatHint",
                                   "mobileBarcodeInsertTooLargeMessage",
                                   "mobileManualOverviewToolbarSupportedTypes",
                                   "mobileManualAddComponentsContent",
                                   "mobileManualEditComponentsContent",
                                   "mobileManualBarcodeComponentContent"};
  // Spanish: "No", words spelt alike ("General", "Normal", "Visible", "Total"), country and region
  // names, the time servers' host names, axis, grade and error-correction letters, the hexadecimal
  // digit range, the AM/PM samples, field and type names the printer or PLC reads (printerId, short,
  // int), the H key, date patterns, a sample MAC address, scanner versions, the cis folder, and the
  // manual pages that list symbology names (Interleaved 2 of 5, QR Code) and <CR><LF>.
  static const QSet<QString> spanish{"no",
                                     "regionIN",
                                     "regionPRC",
                                     "regionAU",
                                     "regionID",
                                     "regionMO",
                                     "regionVN",
                                     "regionAR",
                                     "regionHK",
                                     "regionCN1",
                                     "ntpAsia",
                                     "ntpGoogle",
                                     "ntpApple",
                                     "ntpAliyun",
                                     "ntpChina",
                                     "ntpIndia",
                                     "ntpHongKong",
                                     "XPosition",
                                     "timeFormat4",
                                     "timeFormat5",
                                     "timeFormat7",
                                     "timeFormat8",
                                     "timeFormat17",
                                     "posXShort",
                                     "autoFitWarning",
                                     "xDimMin",
                                     "xDimMax",
                                     "rfidHexDataInvalidChar",
                                     "regionNA2",
                                     "regionNA3",
                                     "regionEU3",
                                     "regionKR2",
                                     "gradeBOrAbove",
                                     "ntpGlobal",
                                     "ntpEurope",
                                     "ntpOceania",
                                     "ntpNorthAmerica",
                                     "ntpSouthAmerica",
                                     "ntpAfrica",
                                     "ntpRussia",
                                     "ntpBrazil",
                                     "visualCheckDashboardPerMinute",
                                     "visualCheckPrinterId",
                                     "visualCheckEqId",
                                     "visualCheckAdhesionShort",
                                     "visualCheckErrorsShort",
                                     "visualCheckCisCategoryGeneral",
                                     "visualVerification",
                                     "manualIpModeNormal",
                                     "mobileLabelEditorComponentVisible",
                                     "mobileLabelEditorHorizontal",
                                     "mobileLabelEditorVertical",
                                     "mobileLabelEditorTrackTotal",
                                     "mobileLabelEditorPositionX",
                                     "mobileLabelEditorPositionY",
                                     "visualCheckHandModeHint",
                                     "visualCheckHandPan",
                                     "visualCheckPlcShort16Bit",
                                     "visualCheckPlcInt32HighWordFirst",
                                     "visualCheckCisSaveConfigHint",
                                     "visualCheckCisAlignOrbScale",
                                     "visualCheckCisScanVersionHint",
                                     "visualCheckCisScanV1",
                                     "visualCheckCisScanV2",
                                     "compatBluetoothMacPlaceholder",
                                     "mobileExcelXmlDecodeFailed",
                                     "mobileExcelXmlParseFailed",
                                     "mobileQrSizeX",
                                     "mobileQrLowL",
                                     "mobileQrMediumM",
                                     "mobileQrHighQ",
                                     "mobileQrHighestH",
                                     "mobileBarcodeCustomFormatHint",
                                     "mobileManualAddComponentsContent",
                                     "mobileManualEditComponentsContent",
                                     "mobileManualBarcodeComponentContent",
                                     "mobileManualDataLinkingContent"};
  // Static because the function returns a reference, which must outlive the call.
  static const QSet<QString> none;
  if (language == QLatin1String("cs")) {
    return czech;
  }
  return language == QLatin1String("es") ? spanish : none;
}

// Each pair is an extra key and the key it follows. expectedOrder inserts them in list order, so a
// neighbour that is itself an extra must come earlier: "paste" is followed by changeCursorTips1,
// and that by changeCursorTips2. With those two pairs swapped, changeCursorTips2 would find no
// neighbour when its turn came, and its insertion would be skipped.
const QList<QPair<QString, QString>> &extraKeys(const QString &language) {
  static const QList<QPair<QString, QString>> all{{"createNewFile", "utilityImportFileTooLarge"},
                                                  {"changeCursorTips1", "paste"},
                                                  {"changeCursorTips2", "changeCursorTips1"},
                                                  {"folderEmpty", "selectSaveLocation"},
                                                  {"clickView", "maintenanceRecord"}};
  // Czech takes the first four pairs by position, which leaves out clickView. A new pair put among
  // those four would push folderEmpty out of the Czech list.
  static const QList<QPair<QString, QString>> czech = all.mid(0, 4);
  static const QList<QPair<QString, QString>> none;
  if (language == QLatin1String("cs")) {
    return czech;
  }
  return language == QLatin1String("en") ? none : all;
}

// expectedOrder takes a block's keys out of the English order and puts them back right behind the
// anchor, in the order given here. The anchor must not stand in its own block: it would be removed
// with the rest, its index would be -1, and the block would land at the front. A key the table
// lacks is skipped when the final order is built.
const QList<KeyBlock> &movedBlocks(const QString &language) {
  // The Chinese table keeps the keyboard-shortcut entries of the editor together, and the step
  // texts of the visual verification right after the printed-label entry.
  static const QList<KeyBlock> chinese{
      {"cut",
       {"file", "shortCutTips", "command", "shortCutKeys", "edit", "undo", "redo", "copy", "paste",
        "changeCursorTips1", "changeCursorTips2", "toggleMouseMode"}},
      {"visualPrinted", {"visualStep1", "visualStep2", "visualStep3", "visualStep4", "visualStep5"}}};
  static const QList<KeyBlock> none;
  return language == QLatin1String("zh") ? chinese : none;
}

const QStringList &manualKeys() {
  static const QStringList keys{"mobileManualAddComponentsContent", "mobileManualEditComponentsContent",
                                "mobileManualTextComponentContent", "mobileManualBarcodeComponentContent",
                                "mobileManualDataLinkingContent",   "mobileManualPrintPreviewContent"};
  return keys;
}

// Gives one entry a line, so two texts can be compared line by line: "p|One\nb|Two\nthree\n" gives
// "p|", "b|", "(none)". A blank line counts as "(none)", and so does an empty text, which splits
// into one empty line.
QStringList manualMarkers(const QString &text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  // The split leaves an empty piece after a final break, which would add a "(none)" for a line
  // that is not there. One piece goes, so a blank line before that break still counts.
  if (text.endsWith(QLatin1Char('\n'))) {
    lines.removeLast();
  }
  QStringList markers;
  for (const QString &line : lines) {
    static const QRegularExpression marker(QStringLiteral("^[phbt]\\|"));
    markers.append(marker.match(line).hasMatch() ? line.left(2) : QStringLiteral("(none)"));
  }
  return markers;
}

bool isFreeText(const QString &key) {
  return key == QLatin1String("mobileLabelEditorCodeSuffix");
}

// Holds the number of blanks by key, as 4 for each visual step. value() gives 0 for a key that is
// not listed, so a text without leading blanks needs no entry.
const QMap<QString, int> &chineseLeadingBlanks() {
  static const QMap<QString, int> keys{{"settingsModified", 1}, {"addManually", 1}, {"visualStep1", 4},
                                       {"visualStep2", 4},      {"visualStep3", 4}, {"visualStep4", 4},
                                       {"visualStep5", 4}};
  return keys;
}

// A set and not a map: it tells which keys are meant, without a number of blanks.
const QSet<QString> &chineseTrailingBlanks() {
  static const QSet<QString> keys{"useField", "appVersion", "printerFirmware", "triggerTime",
                                  "downloadProgressTips"};
  return keys;
}

}  // namespace table_rules
