// Builds a 100 MiB data frame plain and on the AES channel and compares it, in the
// same run, with OpenSSL's MD5 alone and one AES-128-ECB pass over the same bytes.

#include "core/sdk_log.h"
#include "link/sdk_data_pack.h"
#include "link/sdk_func.h"
#include "testing/bench_timing.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr qsizetype kDataLen = 100 * 1024 * 1024;
const QByteArray kKey("bench-key-16-byt");

const QByteArray &payload() {
  static const QByteArray data = [] {
    QByteArray out(kDataLen, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
      out[i] = static_cast<char>((i * 131 + (i >> 12)) & 0xFF);
    }
    return out;
  }();
  return data;
}

SdkDataPack dataFrame() {
  SdkDataPack pack;
  pack.control = sdk_func::PSHACK;
  pack.dataLen = sdk_func::intToList(kDataLen);
  pack.data = payload();
  return pack;
}

void BM_Md5Alone(benchmark::State &state) {
  const QByteArray &data = payload();
  unsigned char digest[16];
  unsigned int len = 0;
  for (auto _ : state) {
    EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &len, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

void BM_AesPassAlone(benchmark::State &state) {
  const QByteArray &data = payload();
  // Touched once before timing, so the pass measures the cipher, not first-touch
  // page faults of its output.
  QByteArray out(kDataLen + 16, '\0');
  for (auto _ : state) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                       reinterpret_cast<const unsigned char *>(kKey.constData()), nullptr);
    int n = 0;
    int last = 0;
    auto *dest = reinterpret_cast<unsigned char *>(out.data());
    EVP_EncryptUpdate(ctx.get(), dest, &n, reinterpret_cast<const unsigned char *>(data.constData()),
                      static_cast<int>(data.size()));
    EVP_EncryptFinal_ex(ctx.get(), dest + n, &last);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

void BM_PlainFrame(benchmark::State &state) {
  SdkDataPack pack = dataFrame();
  for (auto _ : state) {
    QByteArray frame = pack.getMsg(false);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

void BM_AesFrame(benchmark::State &state) {
  SdkDataPack pack = dataFrame();
  for (auto _ : state) {
    QByteArray frame = pack.getMsg(true, kKey);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

// Reference: copying the data into a freshly allocated 100 MiB buffer, the part of
// building a frame that the memory system, not the frame code, decides.
void BM_FreshCopy(benchmark::State &state) {
  const QByteArray &data = payload();
  for (auto _ : state) {
    QByteArray copy(data.constData(), data.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

// From here on the heap keeps freed frames' memory mapped (no mmap per 100 MiB
// block), so a new frame lands in memory that was touched before: what a
// long-running sender sees once its allocator has warmed up.
void BM_WarmHeapPlainFrame(benchmark::State &state) {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  BM_PlainFrame(state);
}
void BM_WarmHeapAesFrame(benchmark::State &state) {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  BM_AesFrame(state);
}

// Repeated, and compared by their fastest repetition, so that other work on a shared
// machine disturbs the ratios less.
BENCHMARK(BM_Md5Alone)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_AesPassAlone)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3);
BENCHMARK(BM_FreshCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_AesFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_WarmHeapPlainFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_WarmHeapAesFrame)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// Keeps each benchmark's fastest time per iteration so the ratios can follow the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration) {
        continue;
      }
      const std::string name = run.benchmark_name();
      const std::string base = name.substr(0, name.find('/'));
      const double time = run.GetAdjustedRealTime();
      const auto it = times.find(base);
      if (it == times.end() || time < it->second) {
        times[base] = time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv) {
  sdk_func::setConsoleSink(nullptr);
  benchmark::Initialize(&argc, argv);
  payload();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto t = [&](const char *name) {
    const auto it = reporter.times.find(name);
    return it == reporter.times.end() ? 0.0 : it->second;
  };
  const double md5 = t("BM_Md5Alone");
  const double aes = t("BM_AesPassAlone");
  const double plain = t("BM_PlainFrame");
  const double aesFrame = t("BM_AesFrame");
  const double freshCopy = t("BM_FreshCopy");
  const double warmPlain = t("BM_WarmHeapPlainFrame");
  const double warmAes = t("BM_WarmHeapAesFrame");
  if (md5 > 0 && aes > 0) {
    std::printf("plain frame / MD5 alone:                      %.2f (target <= 1.5)\n", plain / md5);
    std::printf("AES frame / (MD5 + one AES pass):             %.2f (target <= 2.0)\n",
                aesFrame / (md5 + aes));
    std::printf("fresh 100 MiB copy / MD5 alone:               %.2f (memory system only)\n", freshCopy / md5);
    std::printf("warm heap: plain frame / MD5 alone:           %.2f (target <= 1.5)\n", warmPlain / md5);
    std::printf("warm heap: AES frame / (MD5 + one AES pass):  %.2f (target <= 2.0)\n",
                warmAes / (md5 + aes));
    // Google Benchmark's times in the benchmarks' unit, milliseconds.
    using testing_support::reportSpeedBound;
    reportSpeedBound({.name = "frame_bench: plain frame against MD5 alone",
                      .figure = plain,
                      .floor = md5,
                      .unit = "ms",
                      .bound = 1.5});
    reportSpeedBound({.name = "frame_bench: AES frame against MD5 + one AES pass",
                      .figure = aesFrame,
                      .floor = md5 + aes,
                      .unit = "ms",
                      .bound = 2.0});
    reportSpeedBound({.name = "frame_bench: warm heap plain frame against MD5 alone",
                      .figure = warmPlain,
                      .floor = md5,
                      .unit = "ms",
                      .bound = 1.5});
    reportSpeedBound({.name = "frame_bench: warm heap AES frame against MD5 + one AES pass",
                      .figure = warmAes,
                      .floor = md5 + aes,
                      .unit = "ms",
                      .bound = 2.0});
  }
  benchmark::Shutdown();
  return 0;
}
