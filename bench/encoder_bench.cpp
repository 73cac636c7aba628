// Tilemark against libqrencode and zxing-cpp on the same requests. Every peer is first checked
// to give the same version and level (and the same mask where the case fixes one); a peer
// that does not is left out of that case rather than timed on different work.
//
//   tilemark_bench [benchmark options]            times every case, then prints the ratios
//   tilemark_bench --encode ENGINE CASE COUNT     encodes COUNT times, for instruction counts
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/peers.h"
#include "encoder/encoder.h"
#include "encoder/qr/function_patterns.h"

namespace tilemark::bench {
namespace {

// `version` is an expectation tested by checkSymbol, not part of the request: the engines choose
// the version themselves. `wide` repeats `text` for zxing-cpp and is filled in by makeCases.
struct Case {
    std::string name;
    std::string text;  // Shift_JIS
    PeerMode mode;
    int ecLevel;
    int version;  // what every engine must produce
    int mask;     // -1 automatic
    std::wstring wide;
};

// The index is the engine number that runEngine and symbolOf switch on, so the order must match
// theirs. Number 0 is the one the ratios divide by.
const char* const kEngines[] = {"tilemark", "libqrencode", "zxing-cpp"};

// Aborts on text that does not convert, since a case with damaged text would time different work
// for one engine.
std::wstring toWide(const std::string& shiftJis) {
    iconv_t cd = iconv_open("WCHAR_T", "SHIFT_JIS");
    if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
    // One wchar_t for each input byte is enough room, because a Shift_JIS character takes one or
    // two bytes.
    std::wstring out(shiftJis.size(), L'\0');
    char* in = const_cast<char*>(shiftJis.data());
    size_t inLeft = shiftJis.size();
    char* o = reinterpret_cast<char*>(out.data());
    size_t outLeft = out.size() * sizeof(wchar_t);
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) std::abort();
    iconv_close(cd);
    // iconv counts down the bytes it did not use. The 140 bytes of 70 Kanji fill 70 of 140 places,
    // so the string shrinks to 70.
    out.resize(out.size() - outLeft / sizeof(wchar_t));
    return out;
}

// The texts are computed, not random, so every run times the same work.
std::vector<Case> makeCases() {
    std::string bytes2900, lower100, digits500, kanji70;
    // 7 shares no factor with 26, so each stretch of 26 bytes holds every letter once: a, h, o, v
    // and so on. Lower-case letters are outside the alphanumeric set, which keeps the text in byte
    // mode.
    for (int i = 0; i < 2900; ++i)
        bytes2900 += static_cast<char>('a' + (i * 7) % 26);
    for (int i = 0; i < 100; ++i)
        lower100 += static_cast<char>('a' + (i * 11) % 26);
    // Steps by 3 and shifts by one after every ten digits: 0 3 6 9 2 5 8 1 4 7, then 1 4 7 and so
    // on.
    for (int i = 0; i < 500; ++i)
        digits500 += static_cast<char>('0' + (i * 3 + i / 10) % 10);
    // 70 consecutive characters of the first Kanji level, lead byte 0x88 onwards.
    for (int i = 0, code = 0x889F; i < 70; ++i, ++code) {
        // Trail bytes stop at 0xFC and start again at 0x40 under the next lead byte, so 0x88FD
        // becomes 0x8940; 0x7F is not a trail byte. The first jump would come at the 95th
        // character, so a longer text needs these steps.
        if ((code & 0xFF) == 0xFD) code += 0x100 - 0xFD + 0x40;
        if ((code & 0xFF) == 0x7F) ++code;
        kanji70 += static_cast<char>(code >> 8);
        kanji70 += static_cast<char>(code & 0xFF);
    }
    std::vector<Case> cases = {
        {"v1-M HELLO WORLD auto", "HELLO WORLD", PeerMode::kAlphanumeric, 1, 1, -1, {}},
        {"v1-M HELLO WORLD mask 3", "HELLO WORLD", PeerMode::kAlphanumeric, 1, 1, 3, {}},
        {"v40-L 2900 bytes auto", bytes2900, PeerMode::kByte, 0, 40, -1, {}},
        {"v40-L 2900 bytes mask 3", bytes2900, PeerMode::kByte, 0, 40, 3, {}},
        {"v6-M 100 lower-case auto", lower100, PeerMode::kByte, 1, 6, -1, {}},
        {"v13-Q 500 digits auto", digits500, PeerMode::kNumeric, 2, 13, -1, {}},
        {"v7-M 70 Kanji auto", kanji70, PeerMode::kKanji, 1, 7, -1, {}},
    };
    for (Case& c : cases)
        c.wide = toWide(c.text);
    return cases;
}

// Kept for the whole process, so the timed loop does not pay for allocating it. symbolOf and
// runEngine share it and each encode overwrites the last, so they must not run at the same time.
EncoderState& tilemarkState() {
    static auto state = std::make_unique<EncoderState>();
    return *state;
}

// The timed work. For the peers it includes creating and releasing their result objects, while
// tilemark writes into the state it already has.
void runEngine(int engine, const Case& c) {
    switch (engine) {
        case 0: {
            EncoderState& state = tilemarkState();
            benchmark::DoNotOptimize(generateSymbol(state, c.ecLevel, 0, 1, c.mask, c.text.data(),
                                                    static_cast<int>(c.text.size())));
            // Makes the compiler treat the modules written to the state as used, so that it cannot
            // drop those writes.
            benchmark::ClobberMemory();
            break;
        }
        case 1:
            runQrencode(c.text, c.mode, c.ecLevel, c.mask);
            break;
        default:
            runZxing(c.wide, c.mode == PeerMode::kKanji, c.ecLevel, c.mask);
            break;
    }
}

// The untimed twin of runEngine. Both must pass the same arguments, or checkSymbol would approve a
// request other than the one that is timed.
Symbol symbolOf(int engine, const Case& c) {
    if (engine == 1) return encodeWithQrencode(c.text, c.mode, c.ecLevel, c.mask);
    if (engine == 2) return encodeWithZxing(c.wide, c.mode == PeerMode::kKanji, c.ecLevel, c.mask);
    Symbol symbol;
    EncoderState& state = tilemarkState();
    if (!generateSymbol(state, c.ecLevel, 0, 1, c.mask, c.text.data(),
                        static_cast<int>(c.text.size()))) {
        return symbol;
    }
    symbol.size = state.size;
    // Rows outside, columns inside: Symbol::at reads index y * size + x.
    for (int y = 0; y < state.size; ++y) {
        for (int x = 0; x < state.size; ++x)
            symbol.dark.push_back(state.grid.at(x, y) != 0);
    }
    return symbol;
}

// Version, level and mask as the symbol itself states them: the size and the format word
// around the top-left finder. Returns an empty string when they match the case.
std::string checkSymbol(const Symbol& s, const Case& c) {
    if (s.size == 0) return "no symbol";
    // A side of 21 gives version 1 and a side of 177 gives version 40.
    const int version = (s.size - 17) / 4;
    std::uint32_t word = 0;
    for (int k = 0; k < 15; ++k) {
        CellPosition first{}, second{};
        formatCells(s.size, k, first, second);
        // Bit k comes from the first cell of each pair; the second copy of the format word is not
        // compared.
        if (s.at(first.x, first.y)) word |= 1u << k;
    }
    int level = -1, mask = -1;
    // Looks the word up among all 32 level and mask pairs. A word that matches none leaves both at
    // -1, and the level then fails the comparison below.
    for (int l = 0; l < 4; ++l) {
        for (int m = 0; m < 8; ++m) {
            if (formatWord(l, m) == word) level = l, mask = m;
        }
    }
    char why[160] = "";
    // A case with mask -1 accepts whichever mask the engine chose, so engines that differ there
    // are still timed.
    if (version != c.version || level != c.ecLevel || (c.mask >= 0 && mask != c.mask)) {
        std::snprintf(why, sizeof why, "gives version %d, level %d, mask %d", version, level, mask);
    }
    return why;
}

// Keeps every timed run, so the ratios can be printed after the usual report.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Keyed by "case/engine", the name timeAll registers and later looks up.
    std::map<std::string, double> microseconds;
    std::set<std::string> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median stands for the case; a single run stands for itself.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            // Plain runs overwrite one another until a median arrives; from then on the name is in
            // `medians` and a plain run can no longer replace it.
            if (median || (run.run_type == Run::RT_Iteration && !medians.count(name))) {
                // The value is in the run's own time unit, which is microseconds because timeAll
                // registers every benchmark that way.
                microseconds[name] = run.GetAdjustedRealTime();
            }
            if (median) medians.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Checks and registers first, then runs, then prints. An engine that fails its check is not
// registered, and its reason is kept for the table and the closing list.
int timeAll(int argc, char** argv) {
    const std::vector<Case> cases = makeCases();
    std::map<std::string, std::string> excluded;
    for (const Case& c : cases) {
        for (int engine = 0; engine < 3; ++engine) {
            const std::string why = checkSymbol(symbolOf(engine, c), c);
            const std::string name = c.name + "/" + kEngines[engine];
            if (!why.empty()) {
                excluded[name] = why;
                continue;
            }
            // The case and the engine number are copied, since the benchmark runs after this loop
            // has ended.
            benchmark::RegisterBenchmark(name.c_str(), [c, engine](benchmark::State& state) {
                for (auto _ : state)
                    runEngine(engine, c);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-28s %12s %22s %22s\n", "case", "tilemark us", "libqrencode us (x)",
                "zxing-cpp us (x)");
    for (const Case& c : cases) {
        const auto own = reporter.microseconds.find(c.name + "/tilemark");
        std::printf("%-28s", c.name.c_str());
        // Without a time for tilemark, left out or filtered away by an option, there is nothing to
        // divide by, so the row ends here.
        if (own == reporter.microseconds.end()) {
            std::printf(" %12s\n", "-");
            continue;
        }
        std::printf(" %12.2f", own->second);
        for (int engine = 1; engine < 3; ++engine) {
            const std::string name = c.name + "/" + kEngines[engine];
            const auto peer = reporter.microseconds.find(name);
            char cell[64];
            // Above 1 the peer is slower: 5.00 us against 2.00 us prints as "5.00 (2.5)". Without
            // a time, the cell tells a failed check from a benchmark that was not run.
            if (peer != reporter.microseconds.end()) {
                std::snprintf(cell, sizeof cell, "%.2f (%.1f)", peer->second,
                              peer->second / own->second);
            } else {
                std::snprintf(cell, sizeof cell, "%s",
                              excluded.count(name) ? "not comparable" : "-");
            }
            std::printf(" %22s", cell);
        }
        std::printf("\n");
    }
    for (const auto& [name, why] : excluded) {
        std::printf("left out: %s %s\n", name.c_str(), why.c_str());
    }
    return 0;
}

// Runs outside the benchmark library, so its loop adds nothing to the counts. Building the cases
// and the one checking encode cost the same for any COUNT; a run with COUNT 0 measures that share,
// to be subtracted.
int encodeRepeatedly(const char* engineName, const char* caseIndex, const char* count) {
    const std::vector<Case> cases = makeCases();
    int engine = -1;
    for (int e = 0; e < 3; ++e) {
        if (std::strcmp(engineName, kEngines[e]) == 0) engine = e;
    }
    const int index = std::atoi(caseIndex);
    const int n = std::atoi(count);
    if (engine < 0 || index < 0 || index >= static_cast<int>(cases.size()) || n < 0) {
        std::fprintf(stderr, "usage: --encode tilemark|libqrencode|zxing-cpp CASE(0..%d) COUNT\n",
                     static_cast<int>(cases.size()) - 1);
        return 2;
    }
    const Case& c = cases[index];
    const std::string why = checkSymbol(symbolOf(engine, c), c);
    if (!why.empty()) {
        std::printf("not comparable: %s\n", why.c_str());
        return 3;
    }
    for (int i = 0; i < n; ++i)
        runEngine(engine, c);
    std::printf("%s\n", c.name.c_str());
    return 0;
}

}  // namespace
}  // namespace tilemark::bench

int main(int argc, char** argv) {
    // Both words are handled before timeAll passes the arguments to the benchmark library. The
    // numbers listed here are the CASE values that --encode takes.
    if (argc >= 2 && std::strcmp(argv[1], "--cases") == 0) {
        const auto cases = tilemark::bench::makeCases();
        for (size_t i = 0; i < cases.size(); ++i)
            std::printf("%zu\t%s\n", i, cases[i].name.c_str());
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--encode") == 0) {
        if (argc != 5) {
            std::fprintf(stderr, "usage: --encode ENGINE CASE COUNT\n");
            return 2;
        }
        return tilemark::bench::encodeRepeatedly(argv[2], argv[3], argv[4]);
    }
    return tilemark::bench::timeAll(argc, argv);
}
