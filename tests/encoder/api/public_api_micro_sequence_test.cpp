// The public interface for Micro QR and Structured Append: its ranges and refusals, and the
// symbols it shows exactly the encoder's.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "encoder/micro/micro_symbol.h"
#include "encoder/micro/micro_tables.h"
#include "encoder/sequence/structured_append.h"
#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"

namespace tilemark {
namespace {

// Compares the public symbol with the internal state module by module. Sizes are compared first,
// so that the loops stay inside both grids.
bool sameGrid(const Symbol& symbol, const EncoderState& state) {
    if (symbol.size() != state.size) return false;
    for (int y = 0; y < state.size; ++y) {
        for (int x = 0; x < state.size; ++x) {
            if (symbol.dark(x, y) != (state.grid.at(x, y) != 0)) return false;
        }
    }
    return true;
}

// Each row breaks one rule in a request that is otherwise in range, so the argument named in the
// error must be the one at fault. The last two rows pair a level with a version that lacks it, and
// there the level is blamed, not the version.
TEST(PublicApiMicro, RangesOfMicroQrAreItsOwn) {
    struct Case {
        const char* name;
        Level level;
        int version;
        int mask;
        Argument argument;
    } cases[] = {
        {"no level H", Level::H, 0, -1, Argument::level},
        {"no M5", Level::L, 5, -1, Argument::version},
        {"masks 0..3", Level::L, 0, 4, Argument::mask},
        {"M1 has no level M", Level::M, 1, -1, Argument::level},
        {"M3 has no level Q", Level::Q, 3, -1, Argument::level},
    };
    auto encoder = std::make_unique<Encoder>();
    for (const Case& c : cases) {
        const Result r = encoder->encode({.text = "1",
                                          .level = c.level,
                                          .version = c.version,
                                          .mask = c.mask,
                                          .symbology = Symbology::microQr});
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().reason, Reason::argumentOutOfRange) << c.name;
        EXPECT_EQ(r.error().argument, c.argument) << c.name;
    }
    // The symbology itself must be named when its number is unknown, even though the text would
    // fit.
    const Result bad = encoder->encode({.text = "1", .symbology = static_cast<Symbology>(3)});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().argument, Argument::symbology);
    // Micro QR has no ECI mode, and its text is Shift_JIS; it is always planned shortest.
    const Result eci = encoder->encode({.text = "1", .eci = 26, .symbology = Symbology::microQr});
    ASSERT_FALSE(eci.ok());
    EXPECT_EQ(eci.error().argument, Argument::eci);
    const Result bytes = encoder->encode(
        {.text = "1", .encoding = TextEncoding::bytes, .symbology = Symbology::microQr});
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error().argument, Argument::encoding);
    // Five digits are the most that M1 holds, and M1 is the symbol of 11 modules. The size
    // therefore shows that the smallest version was chosen, and the success that asking for the
    // shortest plan is allowed.
    const Result shortest = encoder->encode({.text = "12345",
                                             .level = Level::L,
                                             .plan = SegmentPlan::shortest,
                                             .symbology = Symbology::microQr});
    ASSERT_TRUE(shortest.ok());
    EXPECT_EQ(shortest.symbol().size(), 11);
    EXPECT_EQ(encoder->eci(), kNoEci);
}

TEST(PublicApiMicro, RefusalsSayWhatWouldFit) {
    auto encoder = std::make_unique<Encoder>();
    // A letter needs M2: M1 holds digits only.
    Result r = encoder->encode({.text = "A",
                                .level = Level::L,
                                .version = 1,
                                .versionRule = VersionRule::strict,
                                .symbology = Symbology::microQr});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, Reason::versionTooSmall);
    EXPECT_EQ(r.error().neededVersion, 2);
    // 25 digits: M4-Q holds 21, M4-M 30.
    r = encoder->encode(
        {.text = std::string(25, '5'), .level = Level::Q, .symbology = Symbology::microQr});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, Reason::textTooLong);
    EXPECT_EQ(r.error().fittingLevel, Level::M);
    // The most digits a Micro QR symbol holds is 35, in M4-L. With 36 no lower level helps, so
    // fittingLevel must stay empty.
    r = encoder->encode({.text = std::string(36, '5'), .symbology = Symbology::microQr});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().reason, Reason::textTooLong);
    EXPECT_FALSE(r.error().fittingLevel.has_value());
}

TEST(PublicApiMicro, TheSymbolIsTheEncodersAndSaysWhatItIs) {
    auto encoder = std::make_unique<Encoder>();
    auto state = std::make_unique<EncoderState>();
    // Single-byte characters are followed by two double-byte Shift_JIS characters, so the text
    // does not consist of one kind of data.
    const std::string text = "TEL 03\x93\x8c\x8b\x9e";
    const Result r = encoder->encode({.text = text,
                                      .encoding = TextEncoding::shiftJis,
                                      .level = Level::M,
                                      .symbology = Symbology::microQr});
    ASSERT_TRUE(r.ok());
    // The internal encoder gets the same text and level on a state of its own. Its result is the
    // reference for the grid, version, mask and scores below.
    ASSERT_EQ(
        encodeMicroSymbol(*state, {.ecLevel = kLevelM}, text.data(), static_cast<int>(text.size()))
            .refusal,
        Refusal::kNone);
    EXPECT_TRUE(sameGrid(r.symbol(), *state));
    EXPECT_EQ(r.symbol().symbology(), Symbology::microQr);
    EXPECT_EQ(r.symbol().version(), state->version);
    EXPECT_EQ(r.symbol().mask(), state->mask);
    EXPECT_EQ(encoder->capacityBits(),
              microSymbolTable[microSymbolNumber(state->version, kLevelM)].dataBits);
    // The segments must account for the whole of dataBits, with no bits left over that belong to
    // none of them.
    int segmentBits = 0;
    for (int i = 0; i < encoder->segmentCount(); ++i)
        segmentBits += encoder->segment(i).bits;
    EXPECT_EQ(encoder->dataBits(), segmentBits);
    int scores[4];
    // The scores reported for the four Micro QR masks are checked against a fresh calculation on
    // the reference state.
    ASSERT_TRUE(encoder->microMaskScores(scores));
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(scores[m], microMaskScoreWith(*state, m));
    MaskPenalty penalties[8];
    EXPECT_FALSE(encoder->maskScores(penalties)) << "QR Code penalties do not apply";

    // The same encoder now makes a QR Code symbol, and the Micro QR scores must be gone: such
    // queries answer for the latest encoding, not for an earlier one.
    const Result qr = encoder->encode({.text = text, .encoding = TextEncoding::shiftJis});
    ASSERT_TRUE(qr.ok());
    EXPECT_EQ(qr.symbol().symbology(), Symbology::qrCode);
    EXPECT_FALSE(encoder->microMaskScores(scores));
}

// 2.0 knows one request layout (1.x programs cannot load libtilemark.so.2 at all); a request
// of any other size is refused rather than read in part.
TEST(PublicApiMicro, ARequestOfAnotherLayoutIsRefused) {
    tilemark_state* state = tilemark_new();
    ASSERT_NE(state, nullptr);
    tilemark_request request;
    tilemark_request_init(&request);
    request.text = "HELLO";
    request.length = 5;
    // The sizes are zero, two that end the structure before a later field, and one byte too many.
    // As the last is refused too, the size has to match exactly; being large enough does not do.
    for (const size_t size : {size_t{0}, offsetof(tilemark_request, symbology),
                              offsetof(tilemark_request, eci_rule), sizeof request + 1}) {
        request.struct_size = size;
        EXPECT_EQ(tilemark_encode(state, &request), TILEMARK_ARGUMENT_OUT_OF_RANGE) << size;
        EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_REQUEST) << size;
    }
    // With the size put right the same state encodes the same request, so the refusals before it
    // leave nothing behind that blocks a later call.
    request.struct_size = sizeof request;
    EXPECT_EQ(tilemark_encode(state, &request), TILEMARK_OK);
    tilemark_free(state);
}

TEST(PublicApiSequence, PartsAreTheEncodersSymbols) {
    // The 40 numbered pieces come to 1030 bytes, far more than one version 7 symbol holds at level
    // Q, so the text has to be split. The double-byte characters in each piece give the planner
    // places where a cut would break a character.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "Structured Append \x93\xfa\x96\x7b " + std::to_string(i) + " ";
    auto encoder = std::make_unique<Encoder>();
    const Request request{
        .text = text, .encoding = TextEncoding::shiftJis, .level = Level::Q, .version = 7};
    const SequenceResult planned = encoder->planSequence(request);
    ASSERT_TRUE(planned.ok());
    const Sequence& plan = *planned.sequence;
    EXPECT_GE(plan.count, 2);

    auto state = std::make_unique<EncoderState>();
    SequencePlan internal;
    // The internal planner runs on the same text with count 0, which leaves the number of parts to
    // it. It returns that number, and it must agree with the public plan.
    ASSERT_EQ(
        planSequence(*state, internal, kLevelQ, 7, 0, text.data(), static_cast<int>(text.size())),
        plan.count);
    EXPECT_EQ(plan.parity, internal.parity);
    std::string joined;
    for (int k = 0; k < plan.count; ++k) {
        EXPECT_EQ(plan.starts[k], static_cast<std::size_t>(internal.starts[k]));
        // Each part is encoded twice, through the public plan and through the internal one, and
        // the two grids must match.
        const Result r = encoder->encodePart(request, plan, k);
        ASSERT_TRUE(r.ok()) << k;
        EXPECT_EQ(r.symbol().version(), 7) << "the requested version, for every symbol";
        ASSERT_EQ(encodeSequenceSymbol(*state, internal, k, {.ecLevel = kLevelQ, .version = 7},
                                       text.data())
                      .refusal,
                  Refusal::kNone);
        EXPECT_TRUE(sameGrid(r.symbol(), *state)) << k;
        // The parts are joined again in order; equality with the text below proves that the cuts
        // lose, repeat and reorder no byte.
        joined += plan.part(text, k);
    }
    EXPECT_EQ(joined, text);
    // One part fewer is too few, so the count chosen without a request was the smallest possible.
    // One part more is taken as asked, which needs a plan of at most 15 parts, since 16 is the
    // limit.
    EXPECT_EQ(encoder->planSequence(request, plan.count - 1).error.reason, Reason::textTooLong);
    EXPECT_EQ(encoder->planSequence(request, plan.count + 1).sequence->count, plan.count + 1);
}

// Under the rule for high bytes each part's stream has the ECI header only when its own
// byte segments hold a high byte; every part reports the ECI its stream starts with (after
// the 20-bit sequence header), not the plan's.
TEST(PublicApiSequence, EachPartReportsTheEciItsStreamHas) {
    // The five high bytes stand at the very end. A cut at or before byte 100 therefore leaves the
    // first part with plain letters and gives the second part all the high bytes.
    const std::string text = std::string(100, 'a') + std::string(5, '\xE9');
    auto encoder = std::make_unique<Encoder>();
    const Request request{.text = text,
                          .encoding = TextEncoding::bytes,
                          .level = Level::L,
                          .eci = 3,
                          .eciRule = EciRule::forHighBytes};
    const SequenceResult planned = encoder->planSequence(request, 2);
    ASSERT_TRUE(planned.ok());
    const Sequence& plan = *planned.sequence;
    // The plan reports the ECI of the request for the sequence as a whole, while the parts below
    // differ from one another.
    EXPECT_EQ(plan.eci, 3);
    ASSERT_LE(plan.starts[1], 100u) << "the first part must be without high bytes";

    auto state = std::make_unique<EncoderState>();
    SequencePlan internal;
    // These options say in the internal encoder's terms what the request says publicly. They must
    // agree, with double-byte pairs kept as bytes, or the two streams could not be compared.
    StreamOptions stream;
    stream.eci = 3;
    stream.eciCondition = EciCondition::kForHighByteData;
    stream.kanji = KanjiPairs::kAsBytes;
    ASSERT_EQ(planSequence(*state, internal, kLevelL, kMaxVersion, 2, text.data(),
                           static_cast<int>(text.size()), stream),
              2);
    // Indexed by part: the first holds letters alone and gets no ECI header, the second holds the
    // high bytes and gets ECI 3.
    const int expected[2] = {kNoEci, 3};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(encoder->encodePart(request, plan, k).ok());
        ASSERT_EQ(
            encodeSequenceSymbol(*state, internal, k, {.ecLevel = kLevelL}, text.data(), stream)
                .refusal,
            Refusal::kNone);
        // The four bits after the sequence header: 0111 is the ECI mode, 0100 the byte mode.
        const int modeAfterHeader = state->dataBits.bytes[2] & 0xF;
        EXPECT_EQ(modeAfterHeader, expected[k] >= 0 ? 0x7 : 0x4);
        EXPECT_EQ(encoder->eci(), expected[k]);
        EXPECT_EQ(encoder->eci(), state->eci);
    }
}

TEST(PublicApiSequence, BadCountsPlansAndIndicesAreRefused) {
    auto encoder = std::make_unique<Encoder>();
    const std::string text = "0123456789ABCDEF";
    const Request request{.text = text};
    // A sequence has 2 to 16 parts; 1 and 17 lie just outside that range.
    for (int count : {-1, 1, 17}) {
        const SequenceResult r = encoder->planSequence(request, count);
        ASSERT_FALSE(r.ok()) << count;
        EXPECT_EQ(r.error.argument, Argument::count) << count;
    }
    const SequenceResult micro =
        encoder->planSequence({.text = text, .symbology = Symbology::microQr});
    ASSERT_FALSE(micro.ok());
    EXPECT_EQ(micro.error.argument, Argument::symbology);
    EXPECT_EQ(encoder->planSequence({.text = ""}).error.reason, Reason::emptyText);
    // Sixteen characters in 16 parts is the tightest split, as no part may be empty. Dropping one
    // character makes the same count impossible, and that is reported as a text that does not fit,
    // not as a bad count.
    EXPECT_EQ(encoder->planSequence(request, 16).sequence->count, 16) << "one character each";
    EXPECT_EQ(encoder->planSequence({.text = text.substr(1)}, 16).error.reason, Reason::textTooLong)
        << "15 characters cannot make 16 parts";

    const SequenceResult planned = encoder->planSequence(request, 3);
    ASSERT_TRUE(planned.ok());
    // A copy of the plan, from which each variant below is changed in one place. With three parts,
    // starts[0] to starts[2] are where the parts begin and starts[3] is the end of the text, here
    // 16.
    const Sequence plan = *planned.sequence;
    struct Tamper {
        const char* name;
        Sequence plan;
        int index;
    };
    Sequence wrongParity = plan;
    // Flipping one bit is enough to make the parity differ from that of the text.
    wrongParity.parity ^= 1;
    Sequence emptyPart = plan;
    // Part 1 runs from starts[1] to starts[2], so equal values leave it without a character.
    emptyPart.starts[2] = emptyPart.starts[1];
    Sequence shortText = plan;
    // The plan now ends at 15 and leaves out the last character. The refusal comes even for part
    // 0, whose own range is unchanged, so the plan is checked as a whole.
    shortText.starts[3] -= 1;
    const Tamper tampers[] = {
        {"index past the end", plan, 3},
        {"negative index", plan, -1},
        {"parity of another text", wrongParity, 0},
        {"an empty part", emptyPart, 1},
        {"not the whole text", shortText, 0},
    };
    for (const Tamper& t : tampers) {
        // Whether the index or the plan is wrong, the argument reported is the sequence.
        const Result r = encoder->encodePart(request, t.plan, t.index);
        ASSERT_FALSE(r.ok()) << t.name;
        EXPECT_EQ(r.error().argument, Argument::sequence) << t.name;
    }
    // The C interface can be handed null where C++ takes a reference. The request itself is
    // complete, so the missing plan is the one thing left to refuse, both when planning and when
    // encoding a part.
    tilemark_state* state = tilemark_new();
    tilemark_request r;
    tilemark_request_init(&r);
    r.text = text.data();
    r.length = text.size();
    EXPECT_EQ(tilemark_plan_sequence(state, &r, 0, nullptr), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_SEQUENCE);
    EXPECT_EQ(tilemark_encode_part(state, &r, nullptr, 0), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_SEQUENCE);
    tilemark_free(state);
}

}  // namespace
}  // namespace tilemark
