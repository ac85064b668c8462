#pragma once

#include <QCursor>

namespace forms {

// The old runtime's standard mouse pointer codes.
enum MousePointer {
    DefaultPointer = 0,
    ArrowPointer = 1,
    CrossPointer = 2,
    IBeamPointer = 3,
    SizeAllPointer = 5,
    SizeNESWPointer = 6,
    SizeNSPointer = 7,
    SizeNWSEPointer = 8,
    SizeWEPointer = 9,
    UpArrowPointer = 10,
    HourglassPointer = 11,
    NoDropPointer = 12,
    ArrowHourglassPointer = 13,
    ArrowQuestionPointer = 14,
    SizeAllPointer2 = 15,
    CustomPointer = 99,
};

// The Qt cursor for a pointer code; the default pointer (0) is Qt's arrow, which a widget shows
// unless it has its own (the I-beam of a text box).
Qt::CursorShape cursorShape(int pointer);

} // namespace forms
