// Bytes from a bit string written out by hand, for tests of bit-packed records.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// "0101 1..." -> bytes, most significant bit first, the last byte padded with zeros; any character
// other than 0 and 1 is a separator.
inline std::vector<uint8_t> Bits(const std::string& text) {
    std::vector<uint8_t> out;
    int n = 0;
    uint8_t acc = 0;
    for (char c : text) {
        if (c != '0' && c != '1') continue;
        acc = uint8_t(acc << 1 | (c == '1'));
        if (++n == 8) {
            out.push_back(acc);
            acc = 0;
            n = 0;
        }
    }
    if (n) out.push_back(uint8_t(acc << (8 - n)));
    return out;
}
