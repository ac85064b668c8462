#pragma once

namespace viewer {

// A control's place in twips, single precision as the forms layer keeps it.
struct TwipsRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

} // namespace viewer
