// Where packages may come from, what a downloaded file must look like, and how a
// response body becomes a package in the firmware folder.
#include "firmware/firmware_download_policy.h"
#include "firmware/firmware_download_sink.h"
#include "firmware/firmware_integrity.h"

#include "download/download_test_config.h"
#include "printer_sim/firmware_package.h"
#include "testing/task_wait.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace sink = firmware_download_sink;

// The first setting holds a full URL and the second a bare host name; the policy takes a host from
// either form, so each case below can tell which setting let it through.
const QByteArray kDownloadHosts =
    R"({"updateServerUrl": "https://update.zantor.example", "firmwarePackageHost": "pkg.zantor.example"})";

// Fits tasks that complete while RunningTask is being built, since no events are pumped between
// that and take(). A check that really waits needs processEventsUntil instead.
template <class T>
T downloadFinish(QCoro::Task<T> task) {
  RunningTask<T> running(std::move(task));
  EXPECT_TRUE(running.done());  // nothing here waits on the event loop
  return running.take();
}

// The look-alike rows put the configured name at the end, at the start and in the user info of
// another host. They hold only if the parsed host is compared as a whole, not searched for as a
// piece of the address.
TEST(FirmwareDownloadPolicy, OnlyHttpsFromTheTwoConfiguredHosts) {
  struct Case {
    const char *address;
    bool trusted;
  };
  const Case cases[] = {
      {"https://update.zantor.example/release/QvSeriesBspV2.0.tar.bz2", true},
      {"https://pkg.zantor.example/a/QvSeriesBspV2.0.tar.bz2", true},
      {"HTTPS://PKG.Zantor.Example:8443/x.tar.bz2", true},  // scheme and host in any case, any port
      {"http://update.zantor.example/x.tar.bz2", false},    // plain HTTP from a real host
      {"ftp://update.zantor.example/x.tar.bz2", false},
      {"https://evil.example/x.tar.bz2", false},
      {"https://update.zantor.example.evil.example/x.tar.bz2", false},
      {"https://evil-update.zantor.example/x.tar.bz2", false},
      {"https://update.zantor.example@evil.example/x.tar.bz2", false},  // user info is not the host
      {"https:///x.tar.bz2", false},
      {"http://[::1/x", false},  // unparsable
      {"", false},
      {"update.zantor.example/x.tar.bz2", false},  // no scheme
  };
  // The settings are in force for as long as this object lives; its destructor puts the standard
  // configuration back, so the loop must stay inside its scope.
  FirmwareDownloadConfig config(kDownloadHosts);
  for (const Case &c : cases) {
    EXPECT_EQ(firmware_download_policy::isTrustedFirmwareHost(QString::fromUtf8(c.address)), c.trusted)
        << c.address;
  }
}

// Plain HTTP needs three things at once: the switch set to "true", a loopback host, and that host
// being configured. The refused HTTP rows each lack one of them, so loosening a single condition
// turns a row red.
TEST(FirmwareDownloadPolicy, PlainHttpOnlyFromATrustedLoopbackHostWithTheTestSwitch) {
  struct Case {
    const char *config;
    const char *address;
    bool trusted;
  };
  const Case cases[] = {
      {R"({"updateServerUrl": "http://127.3.4.5:8080"})", "http://127.3.4.5:8080/p.tar.bz2", false},
      {R"({"updateServerUrl": "http://127.3.4.5:8080", "firmwareAllowLoopbackHttp": "true"})",
       "http://127.3.4.5:8080/p.tar.bz2", true},
      {R"({"updateServerUrl": "http://127.3.4.5:8080", "firmwareAllowLoopbackHttp": "true"})",
       "http://127.3.4.6:8080/p.tar.bz2", false},  // loopback, but not a trusted host
      {R"({"updateServerUrl": "http://update.zantor.example", "firmwareAllowLoopbackHttp": "true"})",
       "http://update.zantor.example/p.tar.bz2", false},  // the switch never opens a real host
      {R"({"firmwarePackageHost": "localhost", "firmwareAllowLoopbackHttp": "true"})",
       "http://localhost/p.tar.bz2", true},
      {R"({"updateServerUrl": "http://127.3.4.5:8080", "firmwareAllowLoopbackHttp": "false"})",
       "http://127.3.4.5:8080/p.tar.bz2", false},
      {R"({})", "https://update.zantor.example/p.tar.bz2", false},  // no hosts configured
  };
  for (const Case &c : cases) {
    // Built anew for each row and destroyed at the end of the pass, so no row sees the settings of
    // the one before.
    FirmwareDownloadConfig config(c.config);
    EXPECT_EQ(firmware_download_policy::isTrustedFirmwareHost(QString::fromUtf8(c.address)), c.trusted)
        << c.config << " " << c.address;
  }
  // The suffix is added to the whole path, which keeps the partial file in the package's own
  // folder, under a name that no longer ends in .tar.bz2.
  EXPECT_EQ(firmware_download_policy::partPath(QStringLiteral("/f/QvSeriesBspV2.0.tar.bz2")),
            QStringLiteral("/f/QvSeriesBspV2.0.tar.bz2.part"));
}

// An empty name means that the address gives no usable file name. The segment is cut out before
// percent-decoding: for a%2Fb the answer is empty and not "b", which decoding first would have
// given.
TEST(FirmwareDownloadPolicy, FileNameFromTheAddress) {
  struct Case {
    const char *address;
    const char *name;
  };
  const Case cases[] = {
      {"https://h/x/QvSeriesBspV2.0.tar.bz2", "QvSeriesBspV2.0.tar.bz2"},
      {"https://h/QvSeriesBspV2.0.tar.bz2?sig=abc#part", "QvSeriesBspV2.0.tar.bz2"},
      {"https://h/x/Qv%20Series.tar.bz2", "Qv Series.tar.bz2"},
      {"https://h/x/", ""},
      {"https://h", ""},
      {"https://h/x/%2E%2E", ""},
      {"https://h/x/..", ""},
      {"https://h/x/.", ""},
      {"https://h/x/a%5Cb", ""},  // a decoded backslash
      {"https://h/x/a%2Fb", ""},  // a decoded slash inside the last segment
      {"https://h/x/a%5C", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sink::firmwareFileNameFromUrl(QString::fromUtf8(c.address)), QString::fromUtf8(c.name))
        << c.address;
  }
}

// Writes bytes to a file of the folder and answers its path.
QString downloadWriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  // The destructor closes the file on return and so flushes its buffer; the caller can read the
  // full content at once.
  return path;
}

// A given size and seed yield the same bytes in each run. Random bytes hardly compress, so the
// packed length follows the size, and with it the place where the stream ends.
QByteArray downloadRandomBytes(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, '\0');
  for (char &c : bytes) {
    c = static_cast<char>(random.bounded(256));
  }
  return bytes;
}

// The bit position of the end-of-stream marker in the last 64 bytes, modulo 8.
int downloadMarkerBitOffset(const QByteArray &stream) {
  // The tail begins on a byte boundary, so a position in it modulo 8 equals the position in the
  // whole stream modulo 8. A stream shorter than 64 bytes is searched whole.
  const QByteArray tail = stream.right(64);
  for (int start = 0; start + 48 <= tail.size() * 8; ++start) {
    quint64 window = 0;
    for (int i = 0; i < 48; ++i) {
      const int bit = start + i;
      // Bits are counted from the high end of each byte, as bzip2 packs them. Bit 10, for example,
      // is in byte 1 and is fetched by a shift of 7 - 2 = 5.
      window = (window << 1) | ((static_cast<unsigned char>(tail.at(bit / 8)) >> (7 - bit % 8)) & 1U);
    }
    if (window == 0x177245385090ULL) {
      return start % 8;
    }
  }
  // No marker found; the caller puts this value in its set of offsets and asserts that it is
  // absent.
  return -1;
}

// The marker follows compressed data of any bit length and so need not start on a byte. A check
// that compared whole bytes would refuse most good packages; the sizes, from an empty payload up,
// vary the offset.
TEST(FirmwareIntegrityChecks, RealBzip2StreamsPassWhereverTheirEndMarkerFalls) {
  QTemporaryDir dir;
  QSet<int> offsets;
  for (const int size : {0, 1, 37, 900, 4096, 70000, 250000}) {
    const QByteArray package =
        printer_sim::firmware::makePackage(QStringLiteral("2.0"), downloadRandomBytes(size, size + 1));
    offsets.insert(downloadMarkerBitOffset(package));
    const QString path = downloadWriteFile(dir, QStringLiteral("p%1.tar.bz2").arg(size), package);
    // The direct check and the coroutine must agree; the first is given the true size and the
    // second none. A nullopt answer means no failure reason.
    EXPECT_EQ(FirmwareIntegrity::checkFile(path, true, package.size()), std::nullopt) << size;
    EXPECT_EQ(downloadFinish(FirmwareIntegrity::validateFile(path, true, std::nullopt)), std::nullopt)
        << size;
  }
  // The fixture must put the marker at more than one bit offset to show the search.
  EXPECT_FALSE(offsets.contains(-1));
  EXPECT_GE(offsets.size(), 2);
}

// Several rows break two rules at once to fix the order of the checks: the "html" row also lacks
// the signature, and "size-before-truncation" also lacks its marker. The reason reported is that
// of the earlier check.
TEST(FirmwareIntegrityChecks, FirstFailingCheckNamesTheFile) {
  QTemporaryDir dir;
  const QByteArray real =
      printer_sim::firmware::makePackage(QStringLiteral("2.0"), downloadRandomBytes(5000, 7));
  QByteArray markerFar = real;
  markerFar.append(QByteArray(80, '\0'));  // the marker is no longer within the last 64 bytes
  struct Case {
    // Serves as the file's name in the folder too, so labels must differ from row to row.
    const char *label;
    QByteArray bytes;  // empty label "missing": no file at all
    bool bzip2;
    // Both nullopt and 0 leave the size unchecked, as the rows "truncated" and
    // "size-zero-unchecked" show.
    std::optional<qint64> expected;
    // The nullopt answer is a pass. The row with 8 blanks before its tag passes because the HTML
    // check looks no further than the first 8 bytes.
    std::optional<QString> reason;
  };
  const Case cases[] = {
      {"missing", {}, true, std::nullopt, QStringLiteral("file-missing")},
      {"empty", QByteArray(), true, std::nullopt, QStringLiteral("empty-file")},
      {"html", QByteArray(" \r\n\t<html>BZh9"), true, std::nullopt, QStringLiteral("html-response")},
      {"html-not-bzip2-check", QByteArray("\n<!DOCTYPE"), false, std::nullopt,
       QStringLiteral("html-response")},
      {"text-after-8-blanks", QByteArray("        <html>"), false, std::nullopt, std::nullopt},
      {"not-bzip2-level-0", QByteArray("BZh0").append(real.mid(4)), true, std::nullopt,
       QStringLiteral("not-bzip2")},
      {"not-bzip2-gzip", QByteArray("\x1f\x8b\x08\x00", 4).append(real.mid(4)), true, std::nullopt,
       QStringLiteral("not-bzip2")},
      {"size-before-truncation", real.left(real.size() - 12), true, real.size(),
       QStringLiteral("size-mismatch(expected=%1,actual=%2)").arg(real.size()).arg(real.size() - 12)},
      {"size-zero-unchecked", real, true, 0, std::nullopt},
      {"truncated", real.left(real.size() - 12), true, std::nullopt, QStringLiteral("truncated-no-eos")},
      {"marker-too-far", markerFar, true, std::nullopt, QStringLiteral("truncated-no-eos")},
      {"other-file-no-bzip2-checks", QByteArray("plain bytes"), false, 11, std::nullopt},
  };
  for (const Case &c : cases) {
    const QString name = QString::fromUtf8(c.label);
    // For "missing" the path is formed but nothing is written there.
    const QString path =
        name == QLatin1String("missing") ? dir.filePath(name) : downloadWriteFile(dir, name, c.bytes);
    EXPECT_EQ(downloadFinish(FirmwareIntegrity::validateFile(path, c.bzip2, c.expected)), c.reason)
        << c.label;
  }
  // The suffix counts in any case, and it needs its dot: the bare name "bz2" does not qualify.
  EXPECT_TRUE(FirmwareIntegrity::expectsBzip2(QStringLiteral("QvSeriesBspV2.0.TAR.BZ2")));
  EXPECT_FALSE(FirmwareIntegrity::expectsBzip2(QStringLiteral("QvSeriesBspV2.0.tar.gz")));
  EXPECT_FALSE(FirmwareIntegrity::expectsBzip2(QStringLiteral("bz2")));
}

// The bytes this process has read so far, as the kernel counts them.
qint64 downloadBytesReadByProcess() {
  // Linux's rchar counts what read calls return, even when it comes from the page cache, so reads
  // from a sparse or cached file are counted as well.
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    return -1;
  }
  for (const QByteArray &line : io.readAll().split('\n')) {
    if (line.startsWith("rchar:")) {
      return line.mid(6).trimmed().toLongLong();
    }
  }
  return -1;
}

// A 1 GiB package is judged by its first 8 and last 64 bytes alone.
TEST(FirmwareIntegrityChecks, AHugePackageIsReadOnlyAtItsEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("huge.tar.bz2"));
  {
    // The inner scope closes the file before it is checked, so the signature has left the write
    // buffer.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BZh9");
    ASSERT_TRUE(file.resize(qint64(1) << 30));  // sparse: no disk space taken
  }
  if (downloadBytesReadByProcess() < 0) {
    GTEST_SKIP() << "no /proc/self/io";
  }
  // What reading the counter itself costs, measured the same way.
  const qint64 a = downloadBytesReadByProcess();
  const qint64 b = downloadBytesReadByProcess();
  const qint64 own = b - a;
  const qint64 before = downloadBytesReadByProcess();
  // The grown part reads as zeros, so the signature passes and the marker search at the end fails.
  // This reason proves that the check got as far as the tail.
  EXPECT_EQ(FirmwareIntegrity::checkFile(path, true, std::nullopt), QStringLiteral("truncated-no-eos"));
  const qint64 after = downloadBytesReadByProcess();
  // The reading for "before" is itself counted after its value was taken, hence the subtraction of
  // one reading. With 100 bytes per reading the counter would rise by 172, leaving 72.
  EXPECT_EQ(after - before - own, 8 + 64);
}

}  // namespace
