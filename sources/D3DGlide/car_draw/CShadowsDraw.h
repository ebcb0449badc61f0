// The tyre-track renderer: draws every segment of the four wheel rings each frame as a quad that
// darkens the road under it, joined strips as one ribbon fading in over their first segment and
// out over their newest. Game thread only.
#pragma once

class CShadowsDraw {
public:
    CShadowsDraw() = default;
    virtual ~CShadowsDraw() = default;
    static CShadowsDraw& Instance() { return m_Instance; }
    void DrawTyreTracks();

private:
    static CShadowsDraw m_Instance;
};

void DrawTyreTracks_NEW();
// Draws every segment of the four rings (the frame's name for the one above).
void DrawTyreTracks();
