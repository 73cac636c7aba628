/*
 * Sets bits one by one; a failed call's -1 passes through later calls, so a chain needs one check.
 */
#include "encoder/stream/bit_stream.h"

namespace tilemark {

int appendBits(BitBuffer& buffer, int position, unsigned value, int width) {
    if (position == -1 || position + width > kMaxDataBits) return -1;
    value &= 0xFFFF;
    for (int i = 0; i < width; ++i) {
        if ((value >> (width - 1 - i)) & 1) {
            int p = position + i;
            // Position 10 gives byte 1, mask 0x20.
            buffer.bytes[p >> 3] |= static_cast<std::uint8_t>(0x80 >> (p & 7));
        }
    }
    return position + width;
}

}  // namespace tilemark
