/* Tilemark: QR Code symbols (Model 2, versions 1 to 40; Micro QR, M1 to M4; rMQR, R7x43 to
 * R17x139) from a line of text, alone or as a Structured Append set. The C interface.
 *
 * One call turns a request into a symbol held in a state; the symbol is then read module by
 * module or row by row. The library never allocates, except in tilemark_new, does no I/O and
 * keeps no mutable data of its own.
 *
 * Threads: a state is used by one thread at a time. Different states may be used by
 * different threads at once without any locking; nothing else is shared.
 *
 * Text: by default the request's text is UTF-8. The library chooses the symbol's character set
 * as readers will show it: Shift_JIS (code page 932, with the Kanji mode) when every reader
 * shows each character as given, otherwise the UTF-8 bytes with ECI 26. A caller with
 * Shift_JIS bytes, or other bytes (ISO 8859-1, binary), says so in the request's encoding.
 *
 * Memory: a state is tilemark_state_size() bytes, aligned to tilemark_state_align().
 * tilemark_new allocates one with malloc; tilemark_init lays one out in a caller's buffer,
 * which then needs no freeing. The size is asked at run time rather than fixed in this header,
 * so that a later 2.x library may need a larger state without breaking programs built now;
 * TILEMARK_STATE_SIZE and TILEMARK_STATE_ALIGN are the least they can ever be, enough for a
 * static buffer when the program checks tilemark_state_size() against it (tilemark_init
 * refuses a buffer that is too small). An opaque state alone would rule out callers that may
 * not allocate.
 *
 * C: the header compiles as C89 and every later C, and as C++98 and later. */
#ifndef TILEMARK_TILEMARK_H
#define TILEMARK_TILEMARK_H

#include <stddef.h>

#include "tilemark/tilemark_version.h"

/* Windows: the functions come from tilemark.dll (dllimport), unless the program links the
 * static library libtilemark.a: then it defines TILEMARK_STATIC before including this header
 * (the CMake target Tilemark::tilemark_static and pkg-config --static do). Elsewhere the
 * definition changes nothing. */
#if defined(_WIN32) || defined(__CYGWIN__)
#if defined(TILEMARK_STATIC)
#define TILEMARK_API
#elif defined(TILEMARK_BUILDING_LIBRARY)
#define TILEMARK_API __declspec(dllexport)
#else
#define TILEMARK_API __declspec(dllimport)
#endif
#elif defined(TILEMARK_BUILDING_LIBRARY) && defined(__GNUC__)
#define TILEMARK_API __attribute__((visibility("default")))
#else
#define TILEMARK_API
#endif

/* C89 has no inline functions; GNU compilers offer __inline__ in every mode. */
#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define TILEMARK_INLINE static inline
#elif defined(__GNUC__)
#define TILEMARK_INLINE static __inline__
#else
#define TILEMARK_INLINE static
#endif

/* A null pointer that strict C++ warnings accept: nullptr where the language has it. */
#if defined(__cplusplus) && \
    (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define TILEMARK_NULL nullptr
#else
#define TILEMARK_NULL NULL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The least tilemark_state_size() and tilemark_state_align() can be (256 KiB, 16). */
#define TILEMARK_STATE_SIZE 262144
#define TILEMARK_STATE_ALIGN 16
/* No symbol holds more text bytes (7089 digits in version 40 at level L). */
#define TILEMARK_MAX_TEXT_BYTES 7089

/* What a call did. Every failure leaves the state without a symbol. */
typedef enum tilemark_status {
    TILEMARK_OK = 0,
    /* The text has no bytes. */
    TILEMARK_EMPTY_TEXT = 1,
    /* No symbol of the requested level holds the text, not even version 40 (rMQR: none of
     * the height asked for); tilemark_fitting_level says whether a lower level does. */
    TILEMARK_TEXT_TOO_LONG = 2,
    /* The text does not fit the requested version and the version was strict;
     * tilemark_needed_version gives the smallest version that holds it. */
    TILEMARK_VERSION_TOO_SMALL = 3,
    /* An argument is out of range or missing; tilemark_bad_argument says which. */
    TILEMARK_ARGUMENT_OUT_OF_RANGE = 4,
    /* UTF-8 text that is not well-formed; tilemark_bad_text_offset gives the byte. */
    TILEMARK_TEXT_NOT_UTF8 = 5,
    /* UTF-8 text for Micro QR, which has no ECI, with a character that readers show as
     * given only in UTF-8 with ECI 26; tilemark_bad_text_offset gives its first byte. */
    TILEMARK_TEXT_NEEDS_ECI = 6
} tilemark_status;

/* The argument that TILEMARK_ARGUMENT_OUT_OF_RANGE refers to; tilemark_bad_argument_name
 * gives its name, the request field's. */
typedef enum tilemark_argument {
    TILEMARK_ARGUMENT_NONE = 0,
    TILEMARK_ARGUMENT_REQUEST = 1, /* null, or struct_size not one this library knows */
    TILEMARK_ARGUMENT_TEXT = 2,    /* null with a non-zero length */
    TILEMARK_ARGUMENT_LEVEL = 3,   /* not 0..3 */
    TILEMARK_ARGUMENT_VERSION = 4, /* not 0..40 */
    TILEMARK_ARGUMENT_MASK = 5,    /* not -1..7 */
    TILEMARK_ARGUMENT_STRICT = 6,  /* not 0 or 1 */
    /* not -1..999999, or eci_rule no tilemark_eci_rule; not -1 and TILEMARK_ECI_ALWAYS with
     * UTF-8 text (the library chooses it) or with Micro QR */
    TILEMARK_ARGUMENT_ECI = 7,
    /* not a tilemark_text_encoding; or bytes asked of Micro QR */
    TILEMARK_ARGUMENT_ENCODING = 8,
    TILEMARK_ARGUMENT_OPTIMIZE = 9, /* not 0 or 1 */
    /* not a tilemark_symbology; or Structured Append asked of Micro QR */
    TILEMARK_ARGUMENT_SYMBOLOGY = 10,
    TILEMARK_ARGUMENT_COUNT = 11,    /* a Structured Append count not 0 or 2..16 */
    TILEMARK_ARGUMENT_SEQUENCE = 12, /* a null or inconsistent plan, or an index outside it */
    TILEMARK_ARGUMENT_STATE = 13,    /* a null state */
    /* rmqr_height not 0 or the rows of an rMQR symbol, or not those of the requested version,
     * or non-zero outside rMQR */
    TILEMARK_ARGUMENT_RMQR_HEIGHT = 14,
    /* tilemark_encode_stream: */
    TILEMARK_ARGUMENT_STREAM = 15,   /* null, or struct_size not one this library knows */
    TILEMARK_ARGUMENT_SEGMENTS = 16, /* a count not 0..16, or a segment null, empty or of an
                                        ECI not 0..999999 (-1 allowed in the first) */
    TILEMARK_ARGUMENT_FNC1 = 17,     /* not a tilemark_fnc1, or an indicator not 0..255 */
    TILEMARK_ARGUMENT_APPEND = 18    /* a count not 0 or 2..16, an index not below it, or a
                                        parity not 0..255 */
} tilemark_argument;

/* What the request's text is. */
typedef enum tilemark_text_encoding {
    /* UTF-8; the symbol carries it as Shift_JIS where every reader shows each character as
     * given, otherwise as UTF-8 with ECI 26 (with Shift_JIS, ECI 20 is written when a byte
     * segment holds Shift_JIS bytes, which readers would otherwise guess). */
    TILEMARK_TEXT_UTF8 = 0,
    /* Shift_JIS (code page 932) bytes, sent as they are; the pairs of its Kanji ranges use the
     * Kanji mode. */
    TILEMARK_TEXT_SHIFT_JIS = 1,
    /* Any other bytes (ISO 8859-1, binary), sent as they are; no pair is taken for Kanji. */
    TILEMARK_TEXT_BYTES = 2
} tilemark_text_encoding;

/* What kind of symbol a request asks for. Micro QR (versions M1..M4, 11 to 17 modules a side)
 * has its own ranges: version 0..4 (1..4 = M1..M4), level L, M or Q (M1 offers L only, with
 * error detection only; M2 and M3 L and M; M4 L, M and Q; a level the requested version does
 * not offer is TILEMARK_ARGUMENT_LEVEL), mask -1..3, at most 35 text bytes, no ECI, and
 * Shift_JIS (from UTF-8 or given) only. Its quiet zone is 2 modules. */
/* rMQR, rectangular Micro QR (ISO/IEC 23941), is 7 to 17 modules high and 27 to 139 wide:
 * version 0..32, 1..32 being R7x43, R7x59, R7x77, R7x99, R7x139, R9x43 .. R9x139, R11x27,
 * R11x43 .. R11x139, R13x27, R13x43 .. R13x139, R15x43 .. R15x139 and R17x43 .. R17x139 in
 * this order (the standard's); level M or H only; mask -1 or 0 (its one pattern); ECI and
 * text encodings as for QR Code; at most 361 text bytes; no Structured Append. Version 0
 * takes the smallest area that holds the text, of two alike the one with fewer rows, or with
 * rmqr_height the narrowest of that height. A requested version that does not hold the text
 * gives way, unless strict_version, to the narrowest of its height that does. Its quiet zone
 * is 2 modules; some readers find it only with more. */
typedef enum tilemark_symbology {
    TILEMARK_QR_CODE = 0,
    TILEMARK_MICRO_QR = 1,
    TILEMARK_RMQR = 2
} tilemark_symbology;

/* The rows and columns of rMQR version 1..32 into *height and *width; returns 1, or 0 and
 * writes nothing for another version or a null pointer. */
TILEMARK_API int tilemark_rmqr_dimensions(int version, int* height, int* width);

/* When a request's ECI header is written. */
typedef enum tilemark_eci_rule {
    /* whenever eci is a designator */
    TILEMARK_ECI_ALWAYS = 0,
    /* only when a byte segment holds a byte 0x80 or above: for a character set that readers
     * assume without a header for ASCII and the Kanji mode (Shift_JIS, 20). With optimize 1
     * the planner counts the header's bits: the shortest stream with or without it. */
    TILEMARK_ECI_FOR_HIGH_BYTES = 1
} tilemark_eci_rule;

/* Error-correction levels: the share of codewords that can be restored. */
enum {
    TILEMARK_LEVEL_L = 0, /* 7 % */
    TILEMARK_LEVEL_M = 1, /* 15 % */
    TILEMARK_LEVEL_Q = 2, /* 25 % */
    TILEMARK_LEVEL_H = 3  /* 30 % */
};

/* One request. Start from tilemark_request_init, which sets struct_size and the defaults,
 * then set what differs; later versions of the library add fields at the end, and a
 * request made with a newer header than the library knows is refused as out of range. */
typedef struct tilemark_request {
    size_t struct_size; /* sizeof(tilemark_request) of the caller's header */
    const char* text;   /* the text, as `encoding` says; need not end in zero */
    size_t length;      /* bytes of text; more than 7089 (once converted) fit no symbol */
    int encoding;       /* a tilemark_text_encoding; default TILEMARK_TEXT_UTF8 */
    int level;          /* TILEMARK_LEVEL_L..H; default M */
    int version;        /* 0 = the smallest that holds the text (default), 1..40 = that one */
    int strict_version; /* 0 = a larger version is taken when the text needs it (default),
                           1 = the requested version or a failure */
    int mask;           /* -1 = chosen by penalty score (default), 0..7 = that pattern */
    int eci;            /* -1 = no ECI header (default); 0..999999 = the ECI designator that
                           tells readers the character set, written before the data: 3 for
                           ISO 8859-1, 20 for Shift_JIS, 26 for UTF-8. UTF-8 text takes -1:
                           the library writes the ECI its character set needs */
    int optimize;       /* 0 = the segments as the Windows program plans them (default); 1 =
                           the shortest segmentation, never longer */
    int symbology;      /* a tilemark_symbology; default TILEMARK_QR_CODE */
    int rmqr_height;    /* 0 = any height (default); rMQR only: 7, 9, 11, 13, 15 or 17, the
                           rows of the symbol chosen with version 0 */
    int eci_rule;       /* a tilemark_eci_rule: when the eci header is written; default
                           TILEMARK_ECI_ALWAYS */
} tilemark_request;

TILEMARK_INLINE void tilemark_request_init(tilemark_request* request) {
    request->struct_size = sizeof(tilemark_request);
    request->text = TILEMARK_NULL;
    request->length = 0;
    request->encoding = TILEMARK_TEXT_UTF8;
    request->level = TILEMARK_LEVEL_M;
    request->version = 0;
    request->strict_version = 0;
    request->mask = -1;
    request->eci = -1;
    request->optimize = 0;
    request->symbology = TILEMARK_QR_CODE;
    request->rmqr_height = 0;
    request->eci_rule = TILEMARK_ECI_ALWAYS;
}

typedef struct tilemark_state tilemark_state;

/* The library's version at run time, "2.0.0" (TILEMARK_VERSION_STRING of its own header),
 * and as TILEMARK_VERSION_NUMBER: major * 10000 + minor * 100 + patch. */
TILEMARK_API const char* tilemark_library_version(void);
TILEMARK_API long tilemark_library_version_number(void);

/* Bytes and alignment of a state for this library: at least TILEMARK_STATE_SIZE and
 * TILEMARK_STATE_ALIGN. */
TILEMARK_API size_t tilemark_state_size(void);
TILEMARK_API size_t tilemark_state_align(void);

/* A new state from malloc, without a symbol; NULL when memory is short. */
TILEMARK_API tilemark_state* tilemark_new(void);
/* Frees a state from tilemark_new; NULL is ignored. */
TILEMARK_API void tilemark_free(tilemark_state* state);
/* Lays a state out in `buffer` (size bytes, at least tilemark_state_size(), aligned to
 * tilemark_state_align()) and returns it; NULL when the buffer is null, too small or
 * misaligned. Nothing needs freeing. */
TILEMARK_API tilemark_state* tilemark_init(void* buffer, size_t size);

/* Encodes the request into the state. A null state returns TILEMARK_ARGUMENT_OUT_OF_RANGE
 * and changes nothing (tilemark_bad_argument of it gives TILEMARK_ARGUMENT_STATE). */
TILEMARK_API tilemark_status tilemark_encode(tilemark_state* state,
                                             const tilemark_request* request);

/* After a failure: the reason's details; after a success they are 0 or -1 as noted. */
TILEMARK_API tilemark_status tilemark_last_status(const tilemark_state* state);
/* TILEMARK_VERSION_TOO_SMALL: the smallest version that holds the text; otherwise 0. */
TILEMARK_API int tilemark_needed_version(const tilemark_state* state);
/* TILEMARK_TEXT_TOO_LONG: the highest lower level whose version 40 holds the text, or -1. */
TILEMARK_API int tilemark_fitting_level(const tilemark_state* state);
/* TILEMARK_ARGUMENT_OUT_OF_RANGE: which argument; otherwise TILEMARK_ARGUMENT_NONE. A null
 * state gives TILEMARK_ARGUMENT_STATE. */
TILEMARK_API tilemark_argument tilemark_bad_argument(const tilemark_state* state);
/* The name of that argument, as the request's field or the call's parameter is named
 * ("level", "eci", "count", "state", ...); "" when there is none. Never NULL. */
TILEMARK_API const char* tilemark_bad_argument_name(const tilemark_state* state);
/* TILEMARK_TEXT_NOT_UTF8 and TILEMARK_TEXT_NEEDS_ECI: the offset of the byte in the text
 * where the fault is; otherwise 0. */
TILEMARK_API size_t tilemark_bad_text_offset(const tilemark_state* state);
/* A short English sentence for a status, without a full stop; never NULL. */
TILEMARK_API const char* tilemark_status_text(tilemark_status status);

/* The symbol of the last successful tilemark_encode. Without one (a null state, none yet, or
 * the last call failed) size, version and level are 0 and mask is -1. */
/* modules per side; for rMQR the width */
TILEMARK_API int tilemark_symbol_size(const tilemark_state* state);
TILEMARK_API int tilemark_symbol_version(const tilemark_state* state); /* 1..40 */
TILEMARK_API int tilemark_symbol_level(const tilemark_state* state);   /* TILEMARK_LEVEL_L..H */
TILEMARK_API int tilemark_symbol_mask(const tilemark_state* state);    /* the mask applied, 0..7 */
/* TILEMARK_QR_CODE, TILEMARK_MICRO_QR or TILEMARK_RMQR; TILEMARK_QR_CODE without a symbol.
 * For Micro QR the version is 1..4 (M1..M4) and the mask 0..3; for rMQR the version 1..32
 * and the mask 0. */
TILEMARK_API int tilemark_symbol_symbology(const tilemark_state* state);
/* Modules per row and rows: both the size for QR Code and Micro QR; 0 without a symbol. */
TILEMARK_API int tilemark_symbol_width(const tilemark_state* state);
TILEMARK_API int tilemark_symbol_height(const tilemark_state* state);
/* 1 when module (x, y) is dark, x the column and y the row from the top left corner, 0 when
 * light; 0 also outside the symbol and without one. The quiet zone is not included. */
TILEMARK_API int tilemark_symbol_module(const tilemark_state* state, int x, int y);
/* Writes row y (0..height - 1) as tilemark_symbol_size bytes, 1 = dark and 0 = light, into out
 * (count bytes); returns 1, or 0 and writes nothing without a symbol, with y outside, a null
 * out or a count below the size. */
TILEMARK_API int tilemark_symbol_row(const tilemark_state* state, int y, unsigned char* out,
                                     size_t count);
/* Writes column x, top to bottom, as tilemark_symbol_height bytes like tilemark_symbol_row;
 * the fastest copy of a whole symbol, one column after another, as the state keeps it. */
TILEMARK_API int tilemark_symbol_column(const tilemark_state* state, int x, unsigned char* out,
                                        size_t count);
/* Bytes that one row takes in tilemark_symbol_bits: (size + 7) / 8. */
#define TILEMARK_ROW_BYTES(size) (((size) + 7) / 8)
/* Writes the whole symbol as bits, row after row from the top: row y starts at out + y *
 * stride, module x is bit 7 - x % 8 of its byte x / 8, 1 = dark; the bits past the size in a
 * row's last byte are 0. Returns 1, or 0 and writes nothing without a symbol, with a null out,
 * a stride below TILEMARK_ROW_BYTES(size) or a count below height * stride. */
TILEMARK_API int tilemark_symbol_bits(const tilemark_state* state, unsigned char* out, size_t count,
                                      size_t stride);

/* A look inside the last symbol, for tools that explain it. */
typedef struct tilemark_segment {
    int mode;  /* 0 numeric, 1 alphanumeric, 2 byte, 3 Kanji */
    int bytes; /* text bytes; a Kanji character counts two */
    int bits;  /* mode indicator, character count indicator and data */
} tilemark_segment;

/* The penalty score of one mask candidate, higher is worse; total is the sum of the four. */
typedef struct tilemark_mask_score {
    int runs;        /* runs of five or more modules of one colour */
    int blocks;      /* 2 x 2 blocks of one colour */
    int finder_like; /* 1:1:3:1:1 patterns with four light modules on a side */
    int balance;     /* the dark share's distance from one half */
    int total;
} tilemark_mask_score;

/* Segments of the symbol's data stream, 0 without a symbol. */
TILEMARK_API int tilemark_symbol_segment_count(const tilemark_state* state);
/* Segment i (0..count - 1) into out; returns 1, or 0 when i or out is out of range. Its bytes
 * are of the text as the symbol carries it (Shift_JIS when UTF-8 text was converted). */
TILEMARK_API int tilemark_symbol_segment(const tilemark_state* state, int i, tilemark_segment* out);
/* The ECI designator written before the symbol's segments (with tilemark_stream segments,
 * the first one's), or -1 for none (and without a symbol). */
TILEMARK_API int tilemark_symbol_eci(const tilemark_state* state);
/* The character set of the symbol's text: TILEMARK_TEXT_SHIFT_JIS or TILEMARK_TEXT_BYTES
 * (UTF-8 with ECI 26 among them, and tilemark_stream segments), as the request gave it or the
 * library chose it for UTF-8; TILEMARK_TEXT_UTF8 without a symbol. */
TILEMARK_API int tilemark_symbol_encoding(const tilemark_state* state);
/* Bits of the ECI headers, the FNC1 header and the segments (without the Structured Append
 * header, terminator and padding), and of the data capacity. */
TILEMARK_API int tilemark_symbol_data_bits(const tilemark_state* state);
TILEMARK_API int tilemark_symbol_capacity_bits(const tilemark_state* state);
/* The scores of the eight masks on this symbol, worked out as the automatic choice compares
 * them (about the cost of that choice). Returns 1, or 0 without a symbol, with a Micro QR
 * symbol (see tilemark_symbol_micro_mask_scores), with an rMQR symbol (it has one mask) or
 * with a null out (8 entries). */
TILEMARK_API int tilemark_symbol_mask_scores(tilemark_state* state, tilemark_mask_score* out);

/* The four Micro QR mask scores of a Micro QR symbol, higher is better: with SUM1 and SUM2 the
 * dark modules of the right and the bottom edge, the smaller times 16 plus the larger; the
 * automatic choice takes the highest, the lowest mask among equals. Returns 1, or 0 without a
 * Micro QR symbol or with a null out (4 entries). */
TILEMARK_API int tilemark_symbol_micro_mask_scores(const tilemark_state* state, int* out);

/* Structured Append: one text over up to 16 QR Code symbols that a reader joins again, each
 * starting with the sequence header (its index, the count, and the parity: the XOR of every
 * byte of the whole text as the symbols carry it). */
#define TILEMARK_MAX_SEQUENCE_SYMBOLS 16
/* Text bytes a set may hold at most: 16 symbols' worth. */
#define TILEMARK_MAX_SEQUENCE_TEXT_BYTES (16 * TILEMARK_MAX_TEXT_BYTES)

/* Where a text is cut: part k is text[starts[k] .. starts[k + 1]), in the caller's text (for
 * UTF-8, between characters). */
typedef struct tilemark_sequence {
    int count;                                        /* symbols, 1..16 */
    size_t starts[TILEMARK_MAX_SEQUENCE_SYMBOLS + 1]; /* starts[0] 0, starts[count] length */
    unsigned char parity;                             /* the parity every header carries */
    int version;                                      /* the largest version a part needs */
    int eci;                                          /* the ECI every symbol carries, or -1 */
} tilemark_sequence;

/* Plans the set for the request's text (at most TILEMARK_MAX_SEQUENCE_TEXT_BYTES) and level;
 * the request's version is the largest any symbol may be (0: 40), its symbology must be
 * TILEMARK_QR_CODE. count 0 takes as few symbols as hold the text; 2..16 exactly that many.
 * The text is cut between characters, never inside a Shift_JIS double-byte character or a
 * UTF-8 sequence sent with ECI 26, and
 * the parts are made as even as versions allow: the smallest version that still holds the
 * text in that many symbols is found and the parts are filled to it in order, so only the
 * last ones may be smaller. TILEMARK_TEXT_TOO_LONG when 16 symbols (or `count`) of that
 * version cannot hold the text, or it has fewer characters than `count`. A plan of one
 * symbol stands for a plain symbol without a header. Leaves the state without a symbol. */
TILEMARK_API tilemark_status tilemark_plan_sequence(tilemark_state* state,
                                                    const tilemark_request* request, int count,
                                                    tilemark_sequence* out);

/* Encodes symbol `index` (0..count - 1) of a plan made for the same request: as
 * tilemark_encode would encode that part of the text, with the sequence header first. With a
 * requested version every symbol is that version; otherwise each takes the smallest that
 * holds its part. */
TILEMARK_API tilemark_status tilemark_encode_part(tilemark_state* state,
                                                  const tilemark_request* request,
                                                  const tilemark_sequence* plan, int index);

/* What a stream may hold besides one text in one character set: segments each with an ECI of
 * their own, FNC1 for GS1 or an AIM application, and the Structured Append header of one
 * symbol of a set made elsewhere. QR Code only: Micro QR has none of them, and rMQR is not offered
 * them here (TILEMARK_ARGUMENT_SYMBOLOGY). */
#define TILEMARK_MAX_ECI_SEGMENTS 16

typedef struct tilemark_eci_segment {
    int eci;          /* 0..999999, or -1 (no header: the reader's default) in the first only */
    const char* text; /* the segment's bytes in that character set; not null */
    size_t length;    /* at least 1; all segments together at most 7089 */
} tilemark_eci_segment;

typedef enum tilemark_fnc1 {
    TILEMARK_FNC1_NONE = 0,
    /* FNC1 in first position: GS1 element strings. Readers report ]Q3. */
    TILEMARK_FNC1_GS1 = 1,
    /* FNC1 in second position, after an AIM application indicator. Readers report ]Q5. */
    TILEMARK_FNC1_AIM = 2
} tilemark_fnc1;

/* Start from tilemark_stream_init. */
typedef struct tilemark_stream {
    size_t struct_size; /* sizeof(tilemark_stream) of the caller's header */
    /* 0 (default): the request's text and eci. 1..16: these segments one after another, each
     * after its own ECI header and planned on its own; the request's text and eci are then
     * not read, and a segment of ECI 20, or of -1 with the request's encoding
     * TILEMARK_TEXT_SHIFT_JIS, uses the Kanji mode for its Shift_JIS pairs; every segment's
     * bytes are sent as they are. */
    const tilemark_eci_segment* segments;
    int segment_count;
    /* A tilemark_fnc1; default none. With FNC1 the text holds GS (0x1D) for each FNC1, the
     * separator after a GS1 element string of variable length; it is sent as "%" in the
     * alphanumeric mode and as GS in the byte mode, and a literal "%" goes into the byte
     * mode. The GS1 data itself is not checked. */
    int fnc1;
    /* TILEMARK_FNC1_AIM: the application indicator byte, 0..99 for two digits or the code of
     * a letter plus 100 (A = 165, z = 222). */
    int application_indicator;
    /* Structured Append by hand: this symbol is index 0..count-1 of count (2..16) symbols
     * whose whole text has the parity given (0..255, see tilemark_append_parity). count 0
     * (default): no header. */
    int append_index;
    int append_count;
    int append_parity;
} tilemark_stream;

TILEMARK_INLINE void tilemark_stream_init(tilemark_stream* stream) {
    stream->struct_size = sizeof(tilemark_stream);
    stream->segments = TILEMARK_NULL;
    stream->segment_count = 0;
    stream->fnc1 = TILEMARK_FNC1_NONE;
    stream->application_indicator = 0;
    stream->append_index = 0;
    stream->append_count = 0;
    stream->append_parity = 0;
}

/* tilemark_encode with the additions of `stream`; a null stream is
 * TILEMARK_ARGUMENT_STREAM. */
TILEMARK_API tilemark_status tilemark_encode_stream(tilemark_state* state,
                                                    const tilemark_request* request,
                                                    const tilemark_stream* stream);

/* The Structured Append parity of a whole text: the XOR of all its bytes, 0..255. The parts
 * of a set made elsewhere carry the parity of their texts joined. */
TILEMARK_API int tilemark_append_parity(const char* text, size_t length);

#ifdef __cplusplus
}
#endif

#endif
