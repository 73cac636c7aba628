// What the public interface costs over the encoder's own entry, on the same requests: the
// checks and the C state (Shift_JIS as given), the UTF-8 reading and conversion of the
// default request, and the C++ Result, which copies the symbol's modules out of the state.
//
//   tilemark_api_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "encoder/encoder.h"
#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"

namespace tilemark::bench {
namespace {

struct ApiCase {
    const char* name;
    std::string text;  // ASCII: the same bytes in Shift_JIS and UTF-8, or UTF-8 Japanese
    std::string shiftJis;
};

const ApiCase& apiCase(int index) {
    static const ApiCase cases[] = {
        {"HELLO WORLD, M", "HELLO WORLD", "HELLO WORLD"},
        {"short URL, M", "https://example.com/?q=tilemark", "https://example.com/?q=tilemark"},
        {"8 Japanese characters, M", "日本語のテキスト",
         "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x65\x83\x4C\x83\x58\x83\x67"},
        {"2900 bytes, L", std::string(2900, 'q'), std::string(2900, 'q')},
    };
    return cases[index];
}
constexpr int kCases = 4;

tilemark_request requestOf(const std::string& text, int encoding) {
    tilemark_request r;
    tilemark_request_init(&r);
    r.text = text.data();
    r.length = text.size();
    r.encoding = encoding;
    r.level = text.size() > 1000 ? TILEMARK_LEVEL_L : TILEMARK_LEVEL_M;
    return r;
}

void internalEntry(benchmark::State& state, int index) {
    const ApiCase& c = apiCase(index);
    auto encoder = std::make_unique<EncoderState>();
    const int level = c.shiftJis.size() > 1000 ? 0 : 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generateSymbol(*encoder, level, 0, 1, -1, c.shiftJis.data(),
                                                static_cast<int>(c.shiftJis.size())));
        benchmark::ClobberMemory();
    }
}

// The C interface on the case's Shift_JIS bytes, or on its UTF-8 text as the default reads it.
void cInterface(benchmark::State& state, int index, int encoding) {
    const ApiCase& c = apiCase(index);
    tilemark_state* s = tilemark_new();
    const tilemark_request r =
        requestOf(encoding == TILEMARK_TEXT_UTF8 ? c.text : c.shiftJis, encoding);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tilemark_encode(s, &r));
        benchmark::ClobberMemory();
    }
    tilemark_free(s);
}

// The case's UTF-8 text as a C++ caller asks for it.
Request cppRequest(int index) {
    Request request;
    request.text = apiCase(index).text;
    request.level = request.text.size() > 1000 ? Level::L : Level::M;
    return request;
}

void cppResult(benchmark::State& state, int index) {
    Encoder encoder;
    const Request request = cppRequest(index);
    for (auto _ : state) {
        const Result result = encoder.encode(request);
        benchmark::DoNotOptimize(result.symbol().grid().dark(0, 0));
        benchmark::ClobberMemory();
    }
}

// The Result's own share: the copy of the modules that a C caller does not make.
void resultCopy(benchmark::State& state, int index) {
    Encoder encoder;
    const auto result = std::make_unique<Result>(encoder.encode(cppRequest(index)));
    auto copy = std::make_unique<Result>(*result);
    for (auto _ : state) {
        *copy = *result;
        benchmark::DoNotOptimize(copy->symbol().grid().dark(0, 0));
        benchmark::ClobberMemory();
    }
}

int registerAll() {
    for (int i = 0; i < kCases; ++i) {
        const std::string name = apiCase(i).name;
        benchmark::RegisterBenchmark((name + "/internal").c_str(), internalEntry, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/C Shift_JIS").c_str(), cInterface, i,
                                     TILEMARK_TEXT_SHIFT_JIS)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/C UTF-8").c_str(), cInterface, i, TILEMARK_TEXT_UTF8)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/C++ Result").c_str(), cppResult, i)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/Result copy").c_str(), resultCopy, i)
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}

}  // namespace
}  // namespace tilemark::bench

int main(int argc, char** argv) {
    tilemark::bench::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
