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

// Code lengths of at most maxBits for the frequencies (Moffat and Katajainen's in-place
// minimum-redundancy lengths, then the longest codes shortened until the Kraft sum is 1).
// At least two symbols get a code, so that every decoder takes the code as complete.
void buildLengths(const std::uint32_t* freq, int n, int maxBits, std::uint8_t* lengths) {
    std::array<std::uint64_t, kLitLenSymbols> sorted;  // frequency << 16 | symbol; `used` of them
    int used = 0;
    for (int s = 0; s < n; ++s) {
        lengths[s] = 0;
        if (freq[s] != 0) sorted[used++] = std::uint64_t{freq[s]} << 16 | static_cast<unsigned>(s);
    }
    for (int s = 0; used < 2; ++s) {
        if (freq[s] == 0) sorted[used++] = static_cast<unsigned>(s);
    }
    std::sort(sorted.begin(), sorted.begin() + used);
    std::array<std::uint32_t, kLitLenSymbols> a;
    for (int i = 0; i < used; ++i)
        a[i] = std::max<std::uint32_t>(static_cast<std::uint32_t>(sorted[i] >> 16), 1);
    // The in-place algorithm: a[] becomes the tree's parents, then depths, then lengths.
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
    // a[i] is now the length of sorted symbol i, the rarest the longest.
    std::array<int, 33> perLength{};
    for (int i = 0; i < used; ++i)
        ++perLength[std::min<int>(static_cast<int>(a[i]), maxBits)];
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
            std::size_t n = 0;
            while (n < stride && r[n] == above[n])
                ++n;
            if (n == stride) {
                emitRun(r, stride, 0, stridel + repeats, stridel);
                return;
            }
            emitRun(r, stride, 0, static_cast<long long>(n), stridel);
            i = n;
        }
        while (i < stride) {
            // Most bytes of a row start no match: neither the byte before nor the one above
            // is the same.
            if (i > 0 && r[i] != r[i - 1] && (above == nullptr || above[i] != r[i])) {
                literal(r[i]);
                ++i;
                continue;
            }
            long long best = 0;
            long long bestDistance = 0;
            if (i > 0) {
                std::size_t n = 0;
                while (i + n < stride && r[i + n] == r[i - 1])
                    ++n;
                best = static_cast<long long>(n);
                bestDistance = 1;
            }
            if (above != nullptr && above[i] == r[i]) {
                std::size_t n = 1;
                while (i + n < stride && r[i + n] == above[i + n])
                    ++n;
                if (static_cast<long long>(n) > best) {
                    best = static_cast<long long>(n);
                    bestDistance = stridel;
                }
            }
            const bool toTheEnd = i + static_cast<std::size_t>(best) == stride;
            if (toTheEnd && bestDistance == stridel) {
                // The row above to the end of this row, then this row's repeats: one match.
                emitRun(r, stride, i, best + repeats, stridel);
                return;
            }
            // A far match of few bytes costs more bits than its literals.
            const int least = bestDistance <= 64 ? 3 : bestDistance <= 1024 ? 4 : 5;
            if (best >= least) {
                emitRun(r, stride, i, best, bestDistance);
                i += static_cast<std::size_t>(best);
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

// The Huffman block's header: the code lengths, run-length coded, and their own code.
void writeCodeLengths(BitWriter& bits, const std::uint8_t* litLenLengths,
                      const std::uint8_t* distLengths) {
    int litCount = kLitLenSymbols;
    while (litCount > 257 && litLenLengths[litCount - 1] == 0)
        --litCount;
    int distCount = kDistSymbols;
    while (distCount > 1 && distLengths[distCount - 1] == 0)
        --distCount;
    std::array<std::uint8_t, kLitLenSymbols + kDistSymbols> all{};
    std::copy(litLenLengths, litLenLengths + litCount, all.begin());
    std::copy(distLengths, distLengths + distCount, all.begin() + litCount);
    const int total = litCount + distCount;

    // (symbol, extra value) pairs: 0..15 a length, 16 repeat the last 3..6 times, 17 and 18
    // zeros 3..10 and 11..138 times.
    std::array<std::uint16_t, kLitLenSymbols + kDistSymbols> symbols{};
    int count = 0;
    std::array<std::uint32_t, kCodeLengthSymbols> freq{};
    auto emit = [&](int symbol, int extra) {
        symbols[count++] = static_cast<std::uint16_t>(symbol | extra << 8);
        ++freq[symbol];
    };
    for (int i = 0; i < total;) {
        const int v = all[i];
        int run = 1;
        while (i + run < total && all[i + run] == v)
            ++run;
        i += run;
        if (v == 0) {
            while (run >= 11) {
                const int part = std::min(run, 138);
                emit(18, part - 11);
                run -= part;
            }
            if (run >= 3) {
                emit(17, run - 3);
                run = 0;
            }
        } else {
            emit(v, 0);
            --run;
            while (run >= 3) {
                const int part = std::min(run, 6);
                emit(16, part - 3);
                run -= part;
            }
        }
        for (; run > 0; --run)
            emit(v, 0);
    }
    std::array<std::uint8_t, kCodeLengthSymbols> lengths{};
    std::array<std::uint16_t, kCodeLengthSymbols> codes{};
    buildLengths(freq.data(), kCodeLengthSymbols, 7, lengths.data());
    buildCodes(lengths.data(), kCodeLengthSymbols, codes.data());
    static constexpr std::uint8_t kOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    int orderCount = kCodeLengthSymbols;
    while (orderCount > 4 && lengths[kOrder[orderCount - 1]] == 0)
        --orderCount;
    bits.put(static_cast<std::uint32_t>(litCount - 257), 5);
    bits.put(static_cast<std::uint32_t>(distCount - 1), 5);
    bits.put(static_cast<std::uint32_t>(orderCount - 4), 4);
    for (int i = 0; i < orderCount; ++i)
        bits.put(lengths[kOrder[i]], 3);
    static constexpr int kExtraBits[3] = {2, 3, 7};
    for (int i = 0; i < count; ++i) {
        const int symbol = symbols[i] & 0xFF;
        bits.put(codes[symbol], lengths[symbol]);
        if (symbol >= 16)
            bits.put(static_cast<std::uint32_t>(symbols[i] >> 8), kExtraBits[symbol - 16]);
    }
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
    // The Adler-32 of the whole picture, from each run's row sums: a row of bytes x_i appended
    // adds sum(x_i) to a, and stride * a + sum((stride - i) * x_i) to b.
    std::uint64_t a = 1, b = 0;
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
        std::uint64_t s1 = 0, s2 = 0;
        for (std::size_t i = 0; i < stride; ++i) {
            s1 += row[i];
            s2 += s1;  // byte i counts stride - i times
        }
        s1 %= kAdlerModulus;
        s2 %= kAdlerModulus;
        // n copies add n * s1 to a, and n * stride * a + stride * s1 * n (n - 1) / 2 + n * s2
        // to b.
        const std::uint64_t n = static_cast<std::uint64_t>(runs[r].count);
        const std::uint64_t pairs =
            (n % 2 == 0 ? (n / 2) % kAdlerModulus * ((n - 1) % kAdlerModulus)
                        : n % kAdlerModulus * ((n - 1) / 2 % kAdlerModulus)) %
            kAdlerModulus;
        const std::uint64_t l = stride % kAdlerModulus;
        const std::uint64_t nm = n % kAdlerModulus;
        b = (b + nm * l % kAdlerModulus * a + l * s1 % kAdlerModulus * pairs + nm * s2) %
            kAdlerModulus;
        a = (a + nm * s1) % kAdlerModulus;
    }
    litLenFreq[kEndOfBlock] = 1;

    std::array<std::uint8_t, kLitLenSymbols> litLenLengths{};
    std::array<std::uint16_t, kLitLenSymbols> litLenCodes{};
    std::array<std::uint8_t, kDistSymbols> distLengths{};
    std::array<std::uint16_t, kDistSymbols> distCodes{};
    buildLengths(litLenFreq.data(), kLitLenSymbols, 15, litLenLengths.data());
    buildLengths(distFreq.data(), kDistSymbols, 15, distLengths.data());
    buildCodes(litLenLengths.data(), kLitLenSymbols, litLenCodes.data());
    buildCodes(distLengths.data(), kDistSymbols, distCodes.data());

    out.push_back(0x78);  // deflate, 32 KiB window
    out.push_back(0x9C);  // default level, no dictionary, check bits
    BitWriter bits(out);
    bits.put(1, 1);  // the last block
    bits.put(2, 2);  // dynamic Huffman codes
    writeCodeLengths(bits, litLenLengths.data(), distLengths.data());
    for (const std::uint32_t t : tokens) {
        if ((t & kMatchFlag) == 0) {
            bits.put(litLenCodes[t], litLenLengths[t]);
            continue;
        }
        const int length = static_cast<int>(t >> 16 & 0x1FF);
        const int distance = static_cast<int>(t & 0xFFFF) + 1;
        const CodeAndExtra l = lengthCode(length);
        bits.put(litLenCodes[l.code], litLenLengths[l.code]);
        if (l.extraBits > 0) bits.put(static_cast<std::uint32_t>(l.extra), l.extraBits);
        const CodeAndExtra d = distanceCode(distance);
        bits.put(distCodes[d.code], distLengths[d.code]);
        if (d.extraBits > 0) bits.put(static_cast<std::uint32_t>(d.extra), d.extraBits);
    }
    bits.put(litLenCodes[kEndOfBlock], litLenLengths[kEndOfBlock]);
    bits.finish();
    const std::uint32_t adler = static_cast<std::uint32_t>(b << 16 | a);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
}

}  // namespace tilemark
