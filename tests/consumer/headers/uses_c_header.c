/* Everything of tilemark.h that a caller writes, for the header's test under every C and C++
 * standard: the request's inline initialiser, the macros, a call of each kind. */
#include <tilemark/tilemark.h>

#if TILEMARK_VERSION_NUMBER < 20000L
#error "the version macros must say 2.0 or later"
#endif

int tilemark_header_uses(const char* text, size_t length, unsigned char* bits, size_t count) {
    tilemark_request request;
    tilemark_state* state;
    tilemark_status status;
    int size;
    tilemark_request_init(&request);
    request.text = text;
    request.length = length;
    request.encoding = TILEMARK_TEXT_UTF8;
    if (tilemark_state_size() < (size_t)TILEMARK_STATE_SIZE) return -1;
    state = tilemark_new();
    if (!state) return -1;
    status = tilemark_encode(state, &request);
    size = tilemark_symbol_size(state);
    if (status != TILEMARK_OK || (size_t)TILEMARK_ROW_BYTES(size) * (size_t)size > count ||
        !tilemark_symbol_bits(state, bits, count, (size_t)TILEMARK_ROW_BYTES(size))) {
        size = -(int)status - 1;
    }
    tilemark_free(state);
    return size;
}
