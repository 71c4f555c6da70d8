/*
 * Measures what BarcodeGenerationService adds on top of calling zint directly. Each default
 * request is first generated once and adapted to its native settings, so the timed direct half
 * does no adapting. Both halves then run the same requests in the same order, and their paired
 * timing is reported against a bound of 1.3.
 */
#include "zint/barcode_generation_service.h"
#include "zint/zint_compat.h"

#include "support/zint_test_support.h"
#include "testing/bench_timing.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

namespace {

// The requests a new element of each of the sixteen kinds sends.
std::vector<ZintRequest> defaultElementRequests() {
  // option2 is an optional, so the 0 passed in the calls below counts as a value that is set, not
  // as one left out.
  auto linear = [](int symbology, const char *data, std::optional<int> option2) {
    return ZintRequest{.symbology = symbology, .data = data, .showText = true, .option2 = option2};
  };
  auto ean = [](int symbology, const char *data) {
    return ZintRequest{.symbology = symbology,
                       .data = data,
                       .showText = true,
                       .inputMode = 0,
                       .outputOptions = 20480,
                       .guardDescent = 5.0};
  };
  return {
      {.symbology = 20, .data = "12345678", .showText = true, .inputMode = 0},
      linear(8, "12345678", 0),
      linear(25, "12345678", 0),
      linear(3, "12345678", 0),
      {.symbology = 89, .data = "1234567890128", .showText = true, .outputOptions = 4, .borderWidth = 5},
      ean(10, "12345670"),
      ean(15, "12345678"),
      ean(34, "12345678"),
      ean(37, "12345670"),
      linear(18, "A12345678A", 0),
      linear(2, "12345678", 0),
      ean(69, "9780306406157"),
      {.symbology = 58, .data = "12345678", .inputMode = 0, .option1 = 1, .scale = 6},
      {.symbology = 71, .data = "12345678", .inputMode = 0, .option3 = 100, .scale = 12},
      {.symbology = 55, .data = "12345678", .inputMode = 64, .height = 3.0, .scale = 4},
      {.symbology = 116, .data = "12345678", .scale = 6},
  };
}

// The same native settings, written straight into a symbol of the linked library.
void encodeBare(const ZintRequest &native) {
  ::zint_symbol *symbol = ZBarcode_Create();
  // A setting is written only when it is present, as in the service, so both halves leave the same
  // library defaults in place.
  symbol->symbology = native.symbology;
  if (native.showText) {
    symbol->show_hrt = 1;
  }
  if (native.inputMode) {
    symbol->input_mode = *native.inputMode;
  }
  if (native.option1) {
    symbol->option_1 = *native.option1;
  }
  if (native.option2) {
    symbol->option_2 = *native.option2;
  }
  if (native.option3) {
    symbol->option_3 = *native.option3;
  }
  if (native.outputOptions) {
    symbol->output_options = *native.outputOptions;
  }
  if (native.borderWidth) {
    symbol->border_width = *native.borderWidth;
  }
  if (native.guardDescent) {
    symbol->guard_descent = float(*native.guardDescent);
  }
  if (native.height) {
    symbol->height = float(*native.height);
  }
  if (native.scale) {
    symbol->scale = float(*native.scale);
  }
  // Held in a local so the bytes stay alive through the encode call; their length is passed along,
  // so a NUL in the text would not cut it short.
  const QByteArray data = native.data.toUtf8();
  // The outcome is ignored here because the test has already seen each request succeed through the
  // service.
  ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char *>(data.constData()),
                                    int(data.size()), 0);
  ZBarcode_Delete(symbol);
}

TEST(ZintGenerationBench, ServiceCostsLittleMoreThanTheBareCalls) {
  const auto requests = defaultElementRequests();
  std::vector<ZintRequest> natives;
  for (const auto &request : requests) {
    const auto result = BarcodeGenerationService::instance().generate(request);
    // A refused request would stop early and distort the timing, so one failure ends the test
    // before anything is measured.
    ASSERT_TRUE(result.success && result.vectorOutput) << request.toString().toStdString();
    auto adapted = zint_compat::adapt(request, zint::libraryVersion());
    // natives stays index for index with requests, which lets one loop index serve both halves.
    natives.push_back(std::get<zint_compat::NativeSettings>(adapted).request);
  }
  // Every request a few times through the service, then the same through the bare
  // calls, in turns over many rounds: the median of the rounds' own ratios is judged,
  // and load falls on both halves of a round alike.
  constexpr int kRepeats = 5;
  constexpr int kRounds = 30;
  // One half of a round is 16 requests times 5 repeats, so 80 generations, with the repeats of a
  // request run back to back.
  const auto eachRequest = [&](const std::function<void(std::size_t)> &run) {
    for (std::size_t i = 0; i < requests.size(); ++i) {
      for (int repeat = 0; repeat < kRepeats; ++repeat) {
        run(i);
      }
    }
  };
  const testing_support::PairedTiming timed = testing_support::timePaired(
      [&] {
        eachRequest([&](std::size_t i) { BarcodeGenerationService::instance().generate(requests[i]); });
      },
      [&] { eachRequest([&](std::size_t i) { encodeBare(natives[i]); }); }, testing_support::kAlikeWarmUps,
      kRounds);
  // Nanoseconds are divided by 1000 and by the 5 repeats: a median of 800,000 ns prints as 160 us
  // for one pass over the set.
  std::printf("generate %.1f us, bare %.1f us per set of %zu (medians), ratio %.3f (median of %d rounds)\n",
              timed.subjectMedianNs / 1e3 / kRepeats, timed.floorMedianNs / 1e3 / kRepeats, requests.size(),
              timed.ratioMedian, kRounds);
  testing_support::reportSpeedBound(testing_support::pairedBound(
      "ZintGenerationBench: generation service against the bare calls", timed, 1.3));
}

}  // namespace
