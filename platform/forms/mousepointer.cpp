/*
 * Maps the old runtime's pointer codes to Qt cursor shapes; both size-all codes (5 and 15) give
 * the same cursor.
 */
#include "platform/forms/mousepointer.h"

namespace forms {

Qt::CursorShape cursorShape(int pointer)
{
    switch (pointer) {
    case CrossPointer:
        return Qt::CrossCursor;
    case IBeamPointer:
        return Qt::IBeamCursor;
    case SizeAllPointer:
    case SizeAllPointer2:
        return Qt::SizeAllCursor;
    // NE-SW resizing maps to Qt's backward-diagonal cursor, and NW-SE to the forward-diagonal one.
    case SizeNESWPointer:
        return Qt::SizeBDiagCursor;
    case SizeNSPointer:
        return Qt::SizeVerCursor;
    case SizeNWSEPointer:
        return Qt::SizeFDiagCursor;
    case SizeWEPointer:
        return Qt::SizeHorCursor;
    case UpArrowPointer:
        return Qt::UpArrowCursor;
    case HourglassPointer:
        return Qt::WaitCursor;
    case NoDropPointer:
        return Qt::ForbiddenCursor;
    case ArrowHourglassPointer:
        return Qt::BusyCursor;
    case ArrowQuestionPointer:
        return Qt::WhatsThisCursor;
    // Default, arrow, custom (99) and any unlisted code, such as 4, fall back to Qt's arrow.
    case ArrowPointer:
    case DefaultPointer:
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace forms
