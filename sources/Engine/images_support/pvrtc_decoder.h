// Software decoder of PVRTC (version 1) images, 2 and 4 bits per pixel, to RGBA8, for GLs
// without the PVRTC extension (Mesa has none). Each 64-bit word holds two low-resolution colours
// and the modulation of one block (4 x 4 pixels at 4 bpp, 8 x 4 at 2 bpp); the colours are
// upscaled bilinearly with wrap-around and blended by the modulation. Words are stored in
// twiddled (Morton) order; a level smaller than 2 x 2 blocks is stored and decoded as 2 x 2
// blocks and its top-left pixels kept. Pure and stateless; any thread; allocates nothing (its
// working rows live on the stack).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

// Bytes of one level of `width` x `height` pixels (powers of two): 8 per block, at least 2 x 2
// blocks. 0 for bits other than 2 and 4 or a zero side.
size_t PvrtcLevelBytes(uint32_t width, uint32_t height, int bits);

// Index of the word of block (x, y) in an image of `blocks_x` x `blocks_y` blocks (powers of
// two): the bits of x and y interleaved, y in the lower bit of each pair, as far as the smaller
// side needs, then the remaining high bits of the larger side.
uint32_t PvrtcWordIndex(uint32_t x, uint32_t y, uint32_t blocks_x, uint32_t blocks_y);

// Decodes one level into `out` (width x height x 4 bytes, R, G, B, A, rows from the top).
// `alpha` false is the RGB form: alpha is 255 everywhere. False (out untouched) when bits is not
// 2 or 4, a side is not a power of two, or `words` is shorter than PvrtcLevelBytes.
bool DecodePvrtc(std::span<const uint8_t> words, uint32_t width, uint32_t height, int bits, bool alpha,
                 uint8_t* out);
