// tilemark_encode_stream: ECI segments, FNC1 and a Structured Append header by hand, each
// field checked, and the symbol's look inside telling what was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoder/encoder.h"
#include "tests/support/encoder_fixture.h"
#include "tilemark/tilemark.h"
#include "tilemark/tilemark.hpp"

namespace tilemark {
namespace {

// The symbol's rows as '#' and '.', through the public view.
std::vector<std::string> rowsOf(const Encoder& encoder) {
    // Both symbols have to exist before their rows are compared: a refused encode leaves size 0
    // and so an empty vector, and two refusals would look equal. The callers here assert success
    // of both encodes first.
    std::vector<std::string> rows;
    const int size = tilemark_symbol_size(encoder.state());
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x)
            row += tilemark_symbol_module(encoder.state(), x, y) != 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// One way to spoil a call that is otherwise valid, with the status and the argument it must be
// blamed on.
struct StreamRefusal {
    const char* name;
    // A plain function pointer, so the lambdas below capture nothing and whatever they point a
    // stream at has to be at namespace scope.
    void (*change)(tilemark_request& request, tilemark_stream& stream);
    tilemark_status status;
    // TILEMARK_ARGUMENT_NONE where the text as a whole is at fault and not one field.
    tilemark_argument argument;
};

// These arrays outlive the lambdas that hand them out, which matters because the stream keeps a
// pointer that is read only later, in the encode call. Each entry is the ECI, the text and its
// length in bytes.
const tilemark_eci_segment kTwoSegments[] = {{26, "ab", 2}, {3, "cd", 2}};
const tilemark_eci_segment kSecondWithoutEci[] = {{26, "ab", 2}, {-1, "cd", 2}};
// The text pointer is good and only the length is 0, so the refusal has to come from the length.
const tilemark_eci_segment kEmptySegment[] = {{26, "ab", 2}, {3, "cd", 0}};
// A null pointer with a length of 2, which would be read through if the length alone were trusted.
const tilemark_eci_segment kNullText[] = {{26, nullptr, 2}};
// One past 999999, the largest ECI number there is.
const tilemark_eci_segment kEciTooLarge[] = {{1000000, "ab", 2}};
// 3545 + 3545 = 7090 digits, one more than the 7089 that version 40-L holds, while either half
// alone would fit. The string is declared before kTooMuchText because that array takes its data()
// while being initialised.
const std::string kHalfOfTooMuch(3545, '1');
const tilemark_eci_segment kTooMuchText[] = {{3, kHalfOfTooMuch.data(), 3545},
                                             {4, kHalfOfTooMuch.data(), 3545}};

TEST(PublicApiStream, EveryFieldIsChecked) {
    const StreamRefusal cases[] = {
        {"struct size", [](tilemark_request&, tilemark_stream& s) { s.struct_size = 8; },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_STREAM},
        {"segment count",
         [](tilemark_request&, tilemark_stream& s) {
             // Only two entries stand behind the count of 17, so the count has to be refused
             // before the array is walked.
             s.segments = kTwoSegments;
             s.segment_count = 17;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"negative count", [](tilemark_request&, tilemark_stream& s) { s.segment_count = -1; },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"null segments", [](tilemark_request&, tilemark_stream& s) { s.segment_count = 1; },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"second without ECI",
         [](tilemark_request&, tilemark_stream& s) {
             s.segments = kSecondWithoutEci;
             s.segment_count = 2;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"empty segment",
         [](tilemark_request&, tilemark_stream& s) {
             s.segments = kEmptySegment;
             s.segment_count = 2;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"null text",
         [](tilemark_request&, tilemark_stream& s) {
             s.segments = kNullText;
             s.segment_count = 1;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"ECI too large",
         [](tilemark_request&, tilemark_stream& s) {
             s.segments = kEciTooLarge;
             s.segment_count = 1;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SEGMENTS},
        {"joined too long",
         [](tilemark_request&, tilemark_stream& s) {
             // Each segment is valid by itself; the limit applies to the joined text, hence a
             // different status and no argument to blame.
             s.segments = kTooMuchText;
             s.segment_count = 2;
         },
         TILEMARK_TEXT_TOO_LONG, TILEMARK_ARGUMENT_NONE},
        {"fnc1", [](tilemark_request&, tilemark_stream& s) { s.fnc1 = 3; },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_FNC1},
        {"indicator",
         [](tilemark_request&, tilemark_stream& s) {
             // The indicator belongs to the AIM form of FNC1, so that form is set along with it.
             // 256 is one past what a byte holds, and the fault is reported under FNC1.
             s.fnc1 = TILEMARK_FNC1_AIM;
             s.application_indicator = 256;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_FNC1},
        {"count 1", [](tilemark_request&, tilemark_stream& s) { s.append_count = 1; },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_APPEND},
        {"count 17", [](tilemark_request&, tilemark_stream& s) { s.append_count = 17; },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_APPEND},
        {"index at count",
         [](tilemark_request&, tilemark_stream& s) {
             // The index counts from 0, so the parts of a count of 3 are 0, 1 and 2, and 3 is the
             // first one outside.
             s.append_count = 3;
             s.append_index = 3;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_APPEND},
        {"parity",
         [](tilemark_request&, tilemark_stream& s) {
             // A valid count asks for the header, which leaves the parity as the only fault: it
             // has one byte in the symbol and 256 does not fit.
             s.append_count = 3;
             s.append_parity = 256;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_APPEND},
        {"Micro QR with FNC1",
         [](tilemark_request& r, tilemark_stream& s) {
             // The FNC1 value is a good one for a QR symbol, so the symbology is blamed and not
             // the field. The two cases after this one follow the same rule.
             r.symbology = TILEMARK_MICRO_QR;
             s.fnc1 = TILEMARK_FNC1_GS1;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SYMBOLOGY},
        {"Micro QR with a part",
         [](tilemark_request& r, tilemark_stream& s) {
             r.symbology = TILEMARK_MICRO_QR;
             s.append_count = 2;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SYMBOLOGY},
        {"Micro QR with segments",
         [](tilemark_request& r, tilemark_stream& s) {
             r.symbology = TILEMARK_MICRO_QR;
             s.segments = kTwoSegments;
             s.segment_count = 2;
         },
         TILEMARK_ARGUMENT_OUT_OF_RANGE, TILEMARK_ARGUMENT_SYMBOLOGY},
    };
    // One state serves all the cases, so a refusal also has to replace the argument recorded by
    // the one before it.
    tilemark_state* state = tilemark_new();
    for (const StreamRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        tilemark_request request;
        tilemark_request_init(&request);
        // Five digits with default settings make a valid request, so what is refused is the single
        // change. Both init calls come before the change, or they would wipe it out.
        request.text = "12345";
        request.length = 5;
        tilemark_stream stream;
        tilemark_stream_init(&stream);
        c.change(request, stream);
        EXPECT_EQ(tilemark_encode_stream(state, &request, &stream), c.status);
        EXPECT_EQ(tilemark_bad_argument(state), c.argument);
        EXPECT_EQ(tilemark_symbol_size(state), 0);
    }
    tilemark_request request;
    tilemark_request_init(&request);
    request.text = "1";
    request.length = 1;
    // A null stream is an error and does not mean "no additions"; an initialised stream left
    // unchanged says that.
    EXPECT_EQ(tilemark_encode_stream(state, &request, nullptr), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    EXPECT_EQ(tilemark_bad_argument(state), TILEMARK_ARGUMENT_STREAM);
    EXPECT_EQ(tilemark_encode_stream(nullptr, &request, nullptr), TILEMARK_ARGUMENT_OUT_OF_RANGE);
    tilemark_free(state);
}

// Without additions the stream call makes the symbol tilemark_encode makes.
TEST(PublicApiStream, NoAdditionsIsThePlainSymbol) {
    // Two encoders, so that neither comparison can read a symbol the other call left behind.
    auto plain = std::make_unique<Encoder>();
    auto streamed = std::make_unique<Encoder>();
    for (const char* text : {"HELLO 123", "abc", "\x93\x5F\xE4\xAA"}) {
        SCOPED_TRACE(text);
        // Bytes with an ECI given by the caller: the text is taken as it is, and the last one is
        // not valid UTF-8.
        const Request request{
            .text = text, .encoding = TextEncoding::bytes, .level = Level::Q, .eci = 26};
        ASSERT_TRUE(plain->encode(request));
        ASSERT_TRUE(streamed->encode(request, Stream{}));
        EXPECT_EQ(rowsOf(*plain), rowsOf(*streamed));
        EXPECT_EQ(plain->dataBits(), streamed->dataBits());
        EXPECT_EQ(streamed->eci(), 26);
    }
    // UTF-8, the default, converted alike: Shift_JIS where readers show it as typed (ECI 20
    // only for Shift_JIS bytes in a byte segment), UTF-8 with ECI 26 otherwise.
    for (const char* text : {"漢字テスト", "ｶﾀｶﾅ", "Grüße é", "plain"}) {
        SCOPED_TRACE(text);
        const Request request{.text = text};
        const Result expected = plain->encode(request);
        ASSERT_TRUE(expected);
        const Result result = streamed->encode(request, Stream{});
        ASSERT_TRUE(result);
        EXPECT_EQ(rowsOf(*plain), rowsOf(*streamed));
        EXPECT_EQ(plain->eci(), streamed->eci());
        // The encoding chosen is part of the result's symbol, so it is compared there; equal
        // modules alone would not show that it is reported alike.
        EXPECT_EQ(result.symbol().encoding(), expected.symbol().encoding());
    }
}

// The look inside: every segment of every part, the first part's ECI, the headers' bits.
TEST(PublicApiStream, SegmentsAndHeadersAreReported) {
    auto encoder = std::make_unique<Encoder>();
    const EciSegment segments[] = {{7, "\xBF\xE0 123"}, {26, "4567"}, {3, "AB"}};
    // The request's own text stays empty because the segments supply it.
    ASSERT_TRUE(
        encoder->encode({.text = {}, .plan = SegmentPlan::shortest}, {.segments = segments}));
    // Three ECI segments become four: the first one splits into bytes and digits, and the other
    // two stay whole.
    ASSERT_EQ(encoder->segmentCount(), 4);
    EXPECT_EQ(encoder->segment(0).mode, Segment::Mode::byte);  // "\xBF\xE0 " then "123"
    EXPECT_EQ(encoder->segment(1).mode, Segment::Mode::numeric);
    EXPECT_EQ(encoder->segment(2).bytes, 4);  // "4567" is not joined to "123"
    EXPECT_EQ(encoder->segment(3).mode, Segment::Mode::alphanumeric);
    // Three ECIs are in the symbol, and eci() gives the first.
    EXPECT_EQ(encoder->eci(), 7);
    int segmentBits = 0;
    for (int k = 0; k < encoder->segmentCount(); ++k)
        segmentBits += encoder->segment(k).bits;
    // An ECI header is a 4-bit mode indicator and, for numbers up to 127, an 8-bit value: 12 bits
    // for each of the three, none of them counted in a segment's own bits.
    EXPECT_EQ(encoder->dataBits(), segmentBits + 3 * 12);

    ASSERT_TRUE(encoder->encode({.text = "0101"}, {.fnc1 = Fnc1::aim, .applicationIndicator = 5}));
    // AIM's FNC1 costs 12 bits as well, 4 for the mode indicator and 8 for the application
    // indicator.
    EXPECT_EQ(encoder->dataBits(), 12 + encoder->segment(0).bits);
    // The 7 of the encode before must not linger.
    EXPECT_EQ(encoder->eci(), kNoEci);
}

// A part by hand carries exactly the header given; the next plain request carries none.
TEST(PublicApiStream, AppendHeaderAsGivenAndOnlyOnce) {
    auto byHand = std::make_unique<Encoder>();
    auto planned = std::make_unique<Encoder>();
    // A named string that outlives the loop, since the parts are views and do not own their
    // characters.
    const std::string text = "ABCDEFGHIJ";
    const Request request{.text = text, .level = Level::M, .version = 1};
    const SequenceResult plan = planned->planSequence(request, 2);
    ASSERT_TRUE(plan);
    for (int k = 0; k < 2; ++k) {
        const std::string_view part = plan.sequence->part(text, k);
        ASSERT_TRUE(planned->encodePart(request, *plan.sequence, k));
        // Level and version repeat those of the request, so the header is the one thing left to
        // differ. The parity is taken over the whole text and not over the part, so both parts
        // carry the same value.
        ASSERT_TRUE(byHand->encode({.text = part, .level = Level::M, .version = 1},
                                   {.append = AppendHeader{k, 2, appendParity(text)}}));
        EXPECT_EQ(rowsOf(*byHand), rowsOf(*planned)) << "part " << k;
    }
    EXPECT_EQ(appendParity(text), plan.sequence->parity);
    auto plain = std::make_unique<Encoder>();
    // This encoder has just written a part with a header, so a header left in its state would show
    // against the fresh encoder's symbol.
    ASSERT_TRUE(byHand->encode(request));
    ASSERT_TRUE(plain->encode(request));
    EXPECT_EQ(rowsOf(*byHand), rowsOf(*plain));
}

TEST(PublicApiStream, MoreSegmentsThanAStreamTakesAreRefused) {
    // One segment over the limit, each of them valid, so that only their number can be refused.
    std::vector<EciSegment> many(TILEMARK_MAX_ECI_SEGMENTS + 1, EciSegment{26, "a"});
    auto encoder = std::make_unique<Encoder>();
    const Result result = encoder->encode({.text = {}}, {.segments = many});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().argument, Argument::segments);
    // Now exactly at the limit: the same encoder must accept it, which fixes the boundary from
    // both sides and shows that the refusal did no lasting harm.
    many.pop_back();
    EXPECT_TRUE(encoder->encode({.text = {}}, {.segments = many}));
}

}  // namespace
}  // namespace tilemark
