#include "fuzz/crash_inputs.h"

namespace {

const FuzzCrashInput kCrashInputs[] = {
    // A vertex at y = infinity: the bounding box converted an infinite height to an int.
    {"model", "infinite vertex coordinate",
     "03000000FFFFFFFF00000000000000000000000003000100000000006C000000380000005C0000006C0000006C000000000000000000"
     "00000000000000000000000000000000803F0000000000000000000000000000807F0000803F00000000000080BF0000000000000000"
     "000000000100020000000000",
     false},
    {"lump_models", "infinite vertex coordinate in the model lump",
     "010000007800000003000000FFFFFFFF00000000000000000000000003000100000000006C000000380000005C0000006C0000006C00"
     "000000000000000000000000000000000000000000000000803F0000000000000000000000000000807F0000803F000000000000"
     "80BF0000000000000000000000000100020000000000",
     false},
    // Region size 0x40000030: doubled, it wrapped round below the limit, and the cell tables of
    // its square were asked for (about 2^64 bytes).
    {"lump_map", "region size that wraps round when doubled",
     "0C0000000C000000B80B0000000000003000004000000000000000009A99193F9A99993E000080BFCDCCCC3E00000000", false},
    // A 1 x 1 grey PNG whose first image-data chunk is empty: stb_image copied zero bytes to a null
    // buffer. The picture itself is good.
    {"png", "empty first image-data chunk",
     "89504E470D0A1A0A0000000D49484452000000010000000108000000003A7E9B55000000004944415435AF061E0000000A49444154"
     "785E6368000000820081E1FC59780000000049454E44AE426082",
     true},
    // An image-data chunk claiming 2 GB in a file of 69 bytes: stb_image asked for a 2 GB buffer
    // before reading (out of memory under the fuzzer's limit, and slow under the address sanitizer).
    {"png", "image-data chunk claiming 2 GB",
     "89504E470D0A1A0A0000000D49484452000000010000000108000000003A7E9B557FFFFFF049444154785E636800000082008"
     "1E1FC59780000000049454E44AE426082",
     false},
    // A page named by a folder ("levels\miami"): the image reader took the folder's size on the
    // disk's file system (the largest a file can have) as the bytes to read. The list itself loads.
    {"texture_list", "page line naming a folder", "310D0A302C706167652C5C6D69616D690D0A", true},
    // A font image named ".": the same, through "fonts/.". The font loads without that image.
    {"sprite_font", "image named \".\"",
     "24000000000001000000000000000000040005000100000001000000000000000000000001002E20010041000000", true},
    // A trace record claiming 4 GB of data in a file of 36 bytes: the check allocated (and
    // zeroed) the 4 GB before reading.
    {"trace", "record claiming 4 GB of data",
     "00000000F0FFFFFF14000000303A66757A7A5F74726163652E6370703A31300000005AFF", false},
    // A lamp radius of 3e9: made a whole number when the lamp was lit, past the int range.
    {"lump_lamps", "lamp radius past the int range",
     "474C4D50000000003C00000000000000010000000000000001000000"
     "000000005ED0324F00000000000000000000000000000000FF000000FF000000FF00000000000000",
     false},
};

}  // namespace

std::span<const FuzzCrashInput> FuzzCrashInputs() { return kCrashInputs; }
