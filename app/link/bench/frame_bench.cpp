// Builds a 100 MiB data frame plain and on the AES channel and compares it, in the
// same run and in turns, with OpenSSL's MD5 alone and one AES-128-ECB pass over the same
// bytes; then again once the heap keeps freed frames mapped.

#include "core/sdk_log.h"
#include "link/sdk_data_pack.h"
#include "link/sdk_func.h"
#include "testing/bench_timing.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <malloc.h>

#include <cstdio>
#include <memory>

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

// The floors' and the subjects' work, each one pass.
void md5Pass() {
  const QByteArray &data = payload();
  unsigned char digest[16];
  unsigned int len = 0;
  EVP_Digest(data.constData(), static_cast<size_t>(data.size()), digest, &len, EVP_md5(), nullptr);
  benchmark::DoNotOptimize(digest);
}

void aesPass(QByteArray &out) {
  const QByteArray &data = payload();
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

void framePass(SdkDataPack &pack, bool encrypted) {
  QByteArray frame = encrypted ? pack.getMsg(true, kKey) : pack.getMsg(false);
  benchmark::DoNotOptimize(frame.data());
}

void BM_Md5Alone(benchmark::State &state) {
  for (auto _ : state) {
    md5Pass();
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

void BM_AesPassAlone(benchmark::State &state) {
  // Touched once before timing, so the pass measures the cipher, not first-touch
  // page faults of its output.
  QByteArray out(kDataLen + 16, '\0');
  for (auto _ : state) {
    aesPass(out);
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

void BM_PlainFrame(benchmark::State &state) {
  SdkDataPack pack = dataFrame();
  for (auto _ : state) {
    framePass(pack, false);
  }
  state.SetBytesProcessed(state.iterations() * kDataLen);
}

void BM_AesFrame(benchmark::State &state) {
  SdkDataPack pack = dataFrame();
  for (auto _ : state) {
    framePass(pack, true);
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

// The table of each pass alone, for the reader.
BENCHMARK(BM_Md5Alone)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(1);
BENCHMARK(BM_AesPassAlone)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(1);
BENCHMARK(BM_FreshCopy)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(1);
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(1);
BENCHMARK(BM_AesFrame)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(1);

// The bounds: frame and floor in turns, round after round, judged on the median of the
// rounds' own ratios, so that load on a shared machine falls on both halves of a round.
struct FramePairs {
  testing_support::PairedTiming plain;
  testing_support::PairedTiming aes;
};

FramePairs timeFramePairs() {
  SdkDataPack pack = dataFrame();
  QByteArray cipherOut(kDataLen + 16, '\0');
  constexpr int kWarmUps = 1;
  constexpr int kRounds = 7;
  FramePairs out;
  out.plain =
      testing_support::timePaired([&] { framePass(pack, false); }, [] { md5Pass(); }, kWarmUps, kRounds);
  out.aes = testing_support::timePaired([&] { framePass(pack, true); },
                                        [&] {
                                          md5Pass();
                                          aesPass(cipherOut);
                                        },
                                        kWarmUps, kRounds);
  return out;
}

void reportFramePairs(const FramePairs &pairs, const char *plainName, const char *aesName) {
  using testing_support::reportSpeedBound;
  reportSpeedBound({.name = plainName,
                    .figure = pairs.plain.subjectMs(),
                    .floor = pairs.plain.floorMs(),
                    .unit = "ms",
                    .bound = 1.5,
                    .ratio = pairs.plain.ratioMedian});
  reportSpeedBound({.name = aesName,
                    .figure = pairs.aes.subjectMs(),
                    .floor = pairs.aes.floorMs(),
                    .unit = "ms",
                    .bound = 2.0,
                    .ratio = pairs.aes.ratioMedian});
}

}  // namespace

int main(int argc, char **argv) {
  sdk_func::setConsoleSink(nullptr);
  benchmark::Initialize(&argc, argv);
  payload();
  benchmark::RunSpecifiedBenchmarks();
  const FramePairs fresh = timeFramePairs();
  // From here on the heap keeps freed frames' memory mapped (no mmap per 100 MiB block),
  // so a new frame lands in memory that was touched before: what a long-running sender
  // sees once its allocator has warmed up.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const FramePairs warm = timeFramePairs();
  std::printf("plain frame / MD5 alone (median of rounds):               %.2f (target <= 1.5)\n",
              fresh.plain.ratioMedian);
  std::printf("AES frame / (MD5 + one AES pass):                         %.2f (target <= 2.0)\n",
              fresh.aes.ratioMedian);
  std::printf("warm heap: plain frame / MD5 alone:                       %.2f (target <= 1.5)\n",
              warm.plain.ratioMedian);
  std::printf("warm heap: AES frame / (MD5 + one AES pass):              %.2f (target <= 2.0)\n",
              warm.aes.ratioMedian);
  reportFramePairs(fresh, "frame_bench: plain frame against MD5 alone",
                   "frame_bench: AES frame against MD5 + one AES pass");
  reportFramePairs(warm, "frame_bench: warm heap plain frame against MD5 alone",
                   "frame_bench: warm heap AES frame against MD5 + one AES pass");
  benchmark::Shutdown();
  return 0;
}
