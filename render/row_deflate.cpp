#include "render/row_deflate.h"

#include <algorithm>
#include <array>
#include <bit>

namespace tilemark {

namespace {

constexpr int kLitLenSymbols = 286;  // 0..255 literals, 256 end of block, 257..285 lengths
constexpr int kDistSymbols = 30;
constexpr int kCodeLengthSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxMatch = 258;
constexpr long long kWindow = 32768;
// A token: a literal byte, or bit 31 with the length in bits 16..24 and the distance in 0..15
// (distance - 1).
constexpr std::uint32_t kMatchFlag = 0x80000000u;

constexpr std::uint32_t matchToken(int length, long long distance) {
    return kMatchFlag | static_cast<std::uint32_t>(length) << 16 |
           static_cast<std::uint32_t>(distance - 1);
}

// RFC 1951, 3.2.5: a length's code (257..285), its extra bits and their value.
struct CodeAndExtra {
    int code;
    int extraBits;
    int extra;
};

constexpr CodeAndExtra lengthCode(int length) {
    if (length == kMaxMatch) return {285, 0, 0};
    const int v = length - 3;
    if (v < 8) return {257 + v, 0, 0};
    const int n = std::bit_width(static_cast<unsigned>(v)) - 1;  // 3..7
    const int top = (v >> (n - 2)) & 3;
    return {257 + 4 * (n - 1) + top, n - 2, v - ((4 | top) << (n - 2))};
}

constexpr CodeAndExtra distanceCode(int distance) {
    const int v = distance - 1;
    if (v < 4) return {v, 0, 0};
    const int n = std::bit_width(static_cast<unsigned>(v)) - 1;  // 2..14
    const int top = (v >> (n - 1)) & 1;
    return {2 * n + top, n - 1, v - ((2 | top) << (n - 1))};
}

static_assert(lengthCode(3).code == 257 && lengthCode(11).code == 265 &&
              lengthCode(13).code == 266 && lengthCode(257).code == 284 &&
              lengthCode(257).extra == 30 && lengthCode(227).code == 284);
static_assert(distanceCode(5).code == 4 && distanceCode(7).code == 5 &&
              distanceCode(24577).code == 29 && distanceCode(32768).extra == 8191);

// The symbols that have a frequency, as frequency << 16 | symbol in rising order, and at least
// two, so that every decoder takes the code as complete; returns how many.
int sortByFrequency(const std::uint32_t* freq, int n,
                    std::array<std::uint64_t, kLitLenSymbols>& sorted) {
    int used = 0;
    for (int s = 0; s < n; ++s) {
        if (freq[s] != 0) sorted[used++] = std::uint64_t{freq[s]} << 16 | static_cast<unsigned>(s);
    }
    for (int s = 0; used < 2; ++s) {
        if (freq[s] == 0) sorted[used++] = static_cast<unsigned>(s);
    }
    std::sort(sorted.begin(), sorted.begin() + used);
    return used;
}

// Moffat and Katajainen's in-place minimum-redundancy lengths: a[0..used) holds the frequencies
// in rising order, each at least 1, and becomes the tree's parents, then depths, then the code
// lengths, the rarest the longest. `used` is at least 2.
void minimumRedundancyLengths(std::uint32_t* a, int used) {
    a[0] += a[1];
    int root = 0, leaf = 2;
    for (int next = 1; next < used - 1; ++next) {
        if (leaf >= used || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= used || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<std::uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    a[used - 2] = 0;
    for (int next = used - 3; next >= 0; --next)
        a[next] = a[a[next]] + 1;
    int available = 1, depth = 0, next = used - 1;
    root = used - 2;
    while (available > 0) {
        int inner = 0;
        while (root >= 0 && static_cast<int>(a[root]) == depth) {
            ++inner;
            --root;
        }
        while (available > inner) {
            a[next--] = static_cast<std::uint32_t>(depth);
            --available;
        }
        available = 2 * inner;
        ++depth;
    }
}

// How many codes have each length once the lengths over maxBits are cut to maxBits and, while
// the Kraft sum passes 1, one code of maxBits gives way to the longest shorter code becoming two
// one bit longer.
std::array<int, 33> lengthCounts(const std::uint32_t* lengths, int used, int maxBits) {
    std::array<int, 33> perLength{};
    for (int i = 0; i < used; ++i)
        ++perLength[std::min<int>(static_cast<int>(lengths[i]), maxBits)];
    std::uint32_t kraft = 0;
    for (int bits = maxBits; bits > 0; --bits)
        kraft += static_cast<std::uint32_t>(perLength[bits]) << (maxBits - bits);
    while (kraft > (1u << maxBits)) {
        --perLength[maxBits];
        for (int bits = maxBits - 1; bits > 0; --bits) {
            if (perLength[bits] != 0) {
                --perLength[bits];
                perLength[bits + 1] += 2;
                break;
            }
        }
        --kraft;
    }
    return perLength;
}

// Code lengths of at most maxBits for the frequencies: minimum-redundancy lengths, then the
// longest codes shortened until the Kraft sum is 1. At least two symbols get a code.
void buildLengths(const std::uint32_t* freq, int n, int maxBits, std::uint8_t* lengths) {
    std::array<std::uint64_t, kLitLenSymbols> sorted;
    const int used = sortByFrequency(freq, n, sorted);
    std::array<std::uint32_t, kLitLenSymbols> a;
    for (int i = 0; i < used; ++i)
        a[i] = std::max<std::uint32_t>(static_cast<std::uint32_t>(sorted[i] >> 16), 1);
    minimumRedundancyLengths(a.data(), used);
    const std::array<int, 33> perLength = lengthCounts(a.data(), used, maxBits);
    std::fill(lengths, lengths + n, std::uint8_t{0});
    // The longest codes to the rarest symbols.
    int i = 0;
    for (int bits = maxBits; bits > 0; --bits) {
        for (int k = perLength[bits]; k > 0; --k)
            lengths[sorted[i++] & 0xFFFF] = static_cast<std::uint8_t>(bits);
    }
}

// Canonical codes of the lengths (RFC 1951, 3.2.2), bit-reversed for the LSB-first writer.
void buildCodes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
    std::array<int, 16> count{};
    for (int s = 0; s < n; ++s)
        ++count[lengths[s]];
    count[0] = 0;
    std::array<int, 16> next{};
    int code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (len == 0) continue;
        unsigned c = static_cast<unsigned>(next[len]++);
        c = (c >> 1 & 0x5555) | (c & 0x5555) << 1;
        c = (c >> 2 & 0x3333) | (c & 0x3333) << 2;
        c = (c >> 4 & 0x0F0F) | (c & 0x0F0F) << 4;
        c = (c >> 8 & 0x00FF) | (c & 0x00FF) << 8;
        codes[s] = static_cast<std::uint16_t>(c >> (16 - len));
    }
}

// Writes codes least significant bit first, appending them to `out` a kilobyte at a time.
class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // count is at most 32.
    void put(std::uint32_t bits, int count) {
        acc_ |= std::uint64_t{bits} << used_;
        used_ += count;
        if (used_ >= 32) {
            for (int k = 0; k < 4; ++k)
                buffer_[filled_ + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(acc_ >> (8 * k));
            filled_ += 4;
            acc_ >>= 32;
            used_ -= 32;
            if (filled_ == sizeof buffer_) flush();
        }
    }

    void finish() {
        for (; used_ > 0; used_ -= 8, acc_ >>= 8)
            buffer_[filled_++] = static_cast<std::uint8_t>(acc_);
        flush();
    }

  private:
    void flush() {
        out_.insert(out_.end(), buffer_, buffer_ + filled_);
        filled_ = 0;
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t buffer_[1024];
    std::size_t filled_ = 0;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

// How many bytes from `from` on, up to `end`, are the same in x and y.
std::size_t sameBytes(const std::uint8_t* x, const std::uint8_t* y, std::size_t from,
                      std::size_t end) {
    std::size_t n = from;
    while (n < end && x[n] == y[n])
        ++n;
    return n - from;
}

struct Match {
    long long length;    // 0 for none
    long long distance;  // 1 the byte before, the row's stride the row above
};

// The longer of the matches at byte i of row r: with the byte before (a run of it) and with the
// row above at the same place; the byte before where both are as long.
Match longestMatch(const std::uint8_t* r, const std::uint8_t* above, std::size_t stride,
                   std::size_t i) {
    Match best = {0, 0};
    if (i > 0) {
        std::size_t n = 0;
        while (i + n < stride && r[i + n] == r[i - 1])
            ++n;
        best = {static_cast<long long>(n), 1};
    }
    if (above != nullptr && above[i] == r[i]) {
        const std::size_t n = 1 + sameBytes(r, above, i + 1, stride);
        if (static_cast<long long>(n) > best.length)
            best = {static_cast<long long>(n), static_cast<long long>(stride)};
    }
    return best;
}

// The shortest match worth its bits: a far match of few bytes costs more than its literals.
constexpr long long leastWorthMatching(long long distance) {
    return distance <= 64 ? 3 : distance <= 1024 ? 4 : 5;
}

// Turns the runs into tokens. A run's first row is matched byte by byte against the row above it,
// at the same place, and against itself one byte back (rows further up were measured to give
// larger files: they win short matches from better ones); its repeats are one match a row
// back, which also takes in the end of the row before them and the start of the next run's row
// where those equal the row above.
class Tokenizer {
  public:
    Tokenizer(std::vector<std::uint32_t>& tokens, std::uint32_t* litLen, std::uint32_t* dist)
        : tokens_(tokens), litLen_(litLen), dist_(dist) {}

    // The run of row `r` repeated `copies` times in all, after the row `above` (null for the
    // first row, or where a row is too long to reach back to).
    void run(const std::uint8_t* r, const std::uint8_t* above, std::size_t stride,
             long long copies) {
        const long long stridel = static_cast<long long>(stride);
        const long long repeats = (copies - 1) * stridel;
        std::size_t i = 0;
        // The match of the row above goes on into this row.
        if (above != nullptr && lastMatchDistance() == stridel) {
            i = sameBytes(r, above, 0, stride);
            if (i == stride) {
                emitRun(r, stride, 0, stridel + repeats, stridel);
                return;
            }
            emitRun(r, stride, 0, static_cast<long long>(i), stridel);
        }
        while (i < stride) {
            // Most bytes of a row start no match: neither the byte before nor the one above
            // is the same.
            if (i > 0 && r[i] != r[i - 1] && (above == nullptr || above[i] != r[i])) {
                literal(r[i]);
                ++i;
                continue;
            }
            const Match best = longestMatch(r, above, stride, i);
            if (i + static_cast<std::size_t>(best.length) == stride && best.distance == stridel) {
                // The row above to the end of this row, then this row's repeats: one match.
                emitRun(r, stride, i, best.length + repeats, stridel);
                return;
            }
            if (best.length >= leastWorthMatching(best.distance)) {
                emitRun(r, stride, i, best.length, best.distance);
                i += static_cast<std::size_t>(best.length);
            } else {
                literal(r[i]);
                ++i;
            }
        }
        if (repeats > 0) emitRun(r, stride, 0, repeats, stridel);
    }

  private:
    void literal(std::uint8_t byte) {
        tokens_.push_back(byte);
        ++litLen_[byte];
    }

    void match(int length, long long distance) {
        tokens_.push_back(matchToken(length, distance));
        ++litLen_[lengthCode(length).code];
        ++dist_[distanceCode(static_cast<int>(distance)).code];
    }

    long long lastMatchDistance() const {
        if (tokens_.empty() || (tokens_.back() & kMatchFlag) == 0) return 0;
        return static_cast<long long>(tokens_.back() & 0xFFFF) + 1;
    }

    // `length` bytes from place `from` of row r (its repeats beyond the row's end) that repeat
    // the bytes `distance` before them: first the last match grows if it has that distance,
    // then matches of at most 258, then literals for a rest shorter than a match.
    void emitRun(const std::uint8_t* r, std::size_t stride, std::size_t from, long long length,
                 long long distance) {
        if (length > 0 && lastMatchDistance() == distance) {
            const int last = static_cast<int>(tokens_.back() >> 16 & 0x1FF);
            const int grow = static_cast<int>(std::min<long long>(length, kMaxMatch - last));
            if (grow > 0) {
                --litLen_[lengthCode(last).code];
                ++litLen_[lengthCode(last + grow).code];
                tokens_.back() = matchToken(last + grow, distance);
                length -= grow;
                from += static_cast<std::size_t>(grow);
            }
        }
        while (length >= 3) {
            int part = length > kMaxMatch ? kMaxMatch : static_cast<int>(length);
            if (length > kMaxMatch && length - kMaxMatch < 3) part = static_cast<int>(length) - 3;
            match(part, distance);
            length -= part;
            from += static_cast<std::size_t>(part);
        }
        for (long long k = 0; k < length; ++k)
            literal(r[(from + static_cast<std::size_t>(k)) % stride]);
    }

    std::vector<std::uint32_t>& tokens_;
    std::uint32_t* litLen_;
    std::uint32_t* dist_;
};

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr std::uint32_t kAdlerModulus = 65521;

// The code lengths a block's header lists: the literal/length codes' up to the last used one
// (257 at the least), then the distance codes' likewise (1 at the least).
struct SentLengths {
    std::array<std::uint8_t, kLitLenSymbols + kDistSymbols> all{};
    int litCount = 0;
    int distCount = 0;
};

SentLengths sentLengths(const std::uint8_t* litLenLengths, const std::uint8_t* distLengths) {
    SentLengths sent;
    sent.litCount = kLitLenSymbols;
    while (sent.litCount > 257 && litLenLengths[sent.litCount - 1] == 0)
        --sent.litCount;
    sent.distCount = kDistSymbols;
    while (sent.distCount > 1 && distLengths[sent.distCount - 1] == 0)
        --sent.distCount;
    std::copy(litLenLengths, litLenLengths + sent.litCount, sent.all.begin());
    std::copy(distLengths, distLengths + sent.distCount, sent.all.begin() + sent.litCount);
    return sent;
}

// Code lengths run-length coded, as (symbol, extra value) pairs: 0..15 a length, 16 repeat the
// last 3..6 times, 17 and 18 zeros 3..10 and 11..138 times; and each symbol's frequency.
struct CodedLengths {
    std::array<std::uint16_t, kLitLenSymbols + kDistSymbols> symbols{};  // symbol | extra << 8
    int count = 0;
    std::array<std::uint32_t, kCodeLengthSymbols> freq{};

    void emit(int symbol, int extra) {
        symbols[count++] = static_cast<std::uint16_t>(symbol | extra << 8);
        ++freq[symbol];
    }
};

CodedLengths runLengthCode(const std::uint8_t* lengths, int total) {
    CodedLengths coded;
    for (int i = 0; i < total;) {
        const int v = lengths[i];
        int run = 1;
        while (i + run < total && lengths[i + run] == v)
            ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const int part = std::min(run, 138);
                coded.emit(18, part - 11);
                run -= part;
            }
            if (run >= 3) {
                coded.emit(17, run - 3);
                run = 0;
            }
        } else {
            coded.emit(v, 0);
            --run;
            while (run >= 3) {
                const int part = std::min(run, 6);
                coded.emit(16, part - 3);
                run -= part;
            }
        }
        for (; run > 0; --run)
            coded.emit(v, 0);
    }
    return coded;
}

// The Huffman block's header: the code lengths, run-length coded, and their own code.
void writeCodeLengths(BitWriter& bits, const std::uint8_t* litLenLengths,
                      const std::uint8_t* distLengths) {
    const SentLengths sent = sentLengths(litLenLengths, distLengths);
    const CodedLengths coded = runLengthCode(sent.all.data(), sent.litCount + sent.distCount);
    std::array<std::uint8_t, kCodeLengthSymbols> lengths{};
    std::array<std::uint16_t, kCodeLengthSymbols> codes{};
    buildLengths(coded.freq.data(), kCodeLengthSymbols, 7, lengths.data());
    buildCodes(lengths.data(), kCodeLengthSymbols, codes.data());
    static constexpr std::uint8_t kOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    int orderCount = kCodeLengthSymbols;
    while (orderCount > 4 && lengths[kOrder[orderCount - 1]] == 0)
        --orderCount;
    bits.put(static_cast<std::uint32_t>(sent.litCount - 257), 5);
    bits.put(static_cast<std::uint32_t>(sent.distCount - 1), 5);
    bits.put(static_cast<std::uint32_t>(orderCount - 4), 4);
    for (int i = 0; i < orderCount; ++i)
        bits.put(lengths[kOrder[i]], 3);
    static constexpr int kExtraBits[3] = {2, 3, 7};
    for (int i = 0; i < coded.count; ++i) {
        const int symbol = coded.symbols[i] & 0xFF;
        bits.put(codes[symbol], lengths[symbol]);
        if (symbol >= 16)
            bits.put(static_cast<std::uint32_t>(coded.symbols[i] >> 8), kExtraBits[symbol - 16]);
    }
}

// The Adler-32 of the whole picture, from each run's row sums: a row of bytes x_i appended
// adds sum(x_i) to a, and stride * a + sum((stride - i) * x_i) to b.
class Adler32 {
  public:
    // Appends `copies` copies of the `stride` bytes of row.
    void add(const std::uint8_t* row, std::size_t stride, long long copies) {
        std::uint64_t s1 = 0, s2 = 0;
        for (std::size_t i = 0; i < stride; ++i) {
            s1 += row[i];
            s2 += s1;  // byte i counts stride - i times
        }
        s1 %= kAdlerModulus;
        s2 %= kAdlerModulus;
        // n copies add n * s1 to a, and n * stride * a + stride * s1 * n (n - 1) / 2 + n * s2
        // to b.
        const std::uint64_t n = static_cast<std::uint64_t>(copies);
        const std::uint64_t pairs =
            (n % 2 == 0 ? (n / 2) % kAdlerModulus * ((n - 1) % kAdlerModulus)
                        : n % kAdlerModulus * ((n - 1) / 2 % kAdlerModulus)) %
            kAdlerModulus;
        const std::uint64_t l = stride % kAdlerModulus;
        const std::uint64_t nm = n % kAdlerModulus;
        b_ = (b_ + nm * l % kAdlerModulus * a_ + l * s1 % kAdlerModulus * pairs + nm * s2) %
             kAdlerModulus;
        a_ = (a_ + nm * s1) % kAdlerModulus;
    }

    std::uint32_t value() const { return static_cast<std::uint32_t>(b_ << 16 | a_); }

  private:
    std::uint64_t a_ = 1;
    std::uint64_t b_ = 0;
};

// A Huffman code of N symbols for their frequencies: lengths of at most 15 bits, and the codes.
template <int N>
struct HuffmanCode {
    std::array<std::uint8_t, N> lengths{};
    std::array<std::uint16_t, N> codes{};

    explicit HuffmanCode(const std::array<std::uint32_t, N>& freq) {
        buildLengths(freq.data(), N, 15, lengths.data());
        buildCodes(lengths.data(), N, codes.data());
    }

    void put(BitWriter& bits, int symbol) const { bits.put(codes[symbol], lengths[symbol]); }
};

// The tokens in the block's codes, each length and distance with its extra bits, then the end of
// the block.
void writeTokens(BitWriter& bits, const std::vector<std::uint32_t>& tokens,
                 const HuffmanCode<kLitLenSymbols>& litLen, const HuffmanCode<kDistSymbols>& dist) {
    for (const std::uint32_t t : tokens) {
        if ((t & kMatchFlag) == 0) {
            litLen.put(bits, static_cast<int>(t));
            continue;
        }
        const int length = static_cast<int>(t >> 16 & 0x1FF);
        const int distance = static_cast<int>(t & 0xFFFF) + 1;
        const CodeAndExtra l = lengthCode(length);
        litLen.put(bits, l.code);
        if (l.extraBits > 0) bits.put(static_cast<std::uint32_t>(l.extra), l.extraBits);
        const CodeAndExtra d = distanceCode(distance);
        dist.put(bits, d.code);
        if (d.extraBits > 0) bits.put(static_cast<std::uint32_t>(d.extra), d.extraBits);
    }
    litLen.put(bits, kEndOfBlock);
}

}  // namespace

std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i)
        crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void deflateRows(const std::uint8_t* rows, std::size_t stride, const RowRun* runs, int runCount,
                 std::vector<std::uint32_t>& tokens, std::vector<std::uint8_t>& out) {
    std::array<std::uint32_t, kLitLenSymbols> litLenFreq{};
    std::array<std::uint32_t, kDistSymbols> distFreq{};
    tokens.clear();
    Tokenizer tokenizer(tokens, litLenFreq.data(), distFreq.data());
    Adler32 adler;
    for (int r = 0; r < runCount; ++r) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(runs[r].row) * stride;
        if (static_cast<long long>(stride) <= kWindow) {
            const std::uint8_t* above =
                r > 0 ? rows + static_cast<std::size_t>(runs[r - 1].row) * stride : nullptr;
            tokenizer.run(row, above, stride, runs[r].count);
        } else {
            // Rows too long to reach back to: each copy on its own.
            for (long long i = 0; i < runs[r].count; ++i)
                tokenizer.run(row, nullptr, stride, 1);
        }
        adler.add(row, stride, runs[r].count);
    }
    litLenFreq[kEndOfBlock] = 1;
    const HuffmanCode<kLitLenSymbols> litLen(litLenFreq);
    const HuffmanCode<kDistSymbols> dist(distFreq);

    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x9C);  // default level, no dictionary, check bits
    BitWriter bits(out);
    bits.put(1, 1);  // the last block
    bits.put(2, 2);  // dynamic Huffman codes
    writeCodeLengths(bits, litLen.lengths.data(), dist.lengths.data());
    writeTokens(bits, tokens, litLen, dist);
    bits.finish();
    const std::uint32_t check = adler.value();
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(check >> shift));
}

}  // namespace tilemark
