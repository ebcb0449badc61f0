// Small movies for the Flash UI runtime's tests, written with the SWF writer into a temporary
// directory (the runtime loads movies from files). Positions are in pixels unless said otherwise.
#pragma once
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"

namespace pradix_test {

using swf_fixture::Actions;
using swf_fixture::Matrix;
using swf_fixture::SwfWriter;
using swf_fixture::Timeline;

inline int Px(int pixels) { return pixels * 20; }

inline bool WriteMovie(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

inline int EditText(SwfWriter& w, const std::string& text) {
    SwfWriter::EditText e;
    e.text = text;
    return w.DefineEditText(e);
}

// An empty sprite with `frames` frames, stopped on its first.
inline int EmptyClip(SwfWriter& w, int frames) {
    Timeline t;
    t.DoAction(Actions().Stop()).ShowFrame();
    for (int i = 1; i < frames; ++i) t.ShowFrame();
    return w.DefineSprite(t);
}

// A button-like clip of `width` x `height` pixels: a filled square, a frame per label in `labels`
// (in that order, from frame 0), each stopping. With `hitzone` the top child is a touch area.
inline int LabelledClip(SwfWriter& w, const std::vector<std::string>& labels, int width = 40, int height = 40,
                        swf_fixture::Colour colour = {0, 0, 255, 255}) {
    int square = w.DefineRectangle(0, 0, Px(width), Px(height), colour);
    Timeline t;
    t.PlaceAt(square, 1);
    for (const std::string& label : labels) t.FrameLabel(label).DoAction(Actions().Stop()).ShowFrame();
    if (labels.empty()) t.DoAction(Actions().Stop()).ShowFrame();
    return w.DefineSprite(t);
}

}  // namespace pradix_test
