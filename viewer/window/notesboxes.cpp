// The notes boxes keep the caret registers that tell the find window where the user last worked: the
// caret of the box used last, and "f" in the other box's register.
#include "viewer/window/statement.h"

#include "platform/forms/runtime.h"

using forms::step;

namespace {

const QString kOtherBoxUsed = QStringLiteral("f");
constexpr int kIBeam = 3;

} // namespace

void statement::RichTextBox1_Change()
{
    step([&] { Text10.setText(QString::number(RichTextBox1.selStart())); });
    step([&] { Text11.setText(kOtherBoxUsed); });
}

void statement::RichTextBox1_Click()
{
    RichTextBox1_Change();
}

void statement::RichTextBox1_DblClick()
{
    RichTextBox1_Change();
}

void statement::RichTextBox1_GotFocus()
{
    RichTextBox1_Change();
}

void statement::RichTextBox1_MouseMove(int, int, float, float)
{
    RichTextBox1.setMousePointer(kIBeam);
    LayoutGuard();
}

void statement::Text1_GotFocus()
{
    step([&] { Text2.setSelLength(0); });
}

void statement::Text1_MouseMove(int, int, float, float)
{
    Text1.setMousePointer(kIBeam);
    LayoutGuard();
}

void statement::Text2_Change()
{
    step([&] { Text11.setText(QString::number(Text2.selStart())); });
    step([&] { Text10.setText(kOtherBoxUsed); });
}

void statement::Text2_Click()
{
    Text2_Change();
}

void statement::Text2_DblClick()
{
    Text2_Change();
}

void statement::Text2_GotFocus()
{
    step([&] { Text1.setSelLength(0); });
    Text2_Change();
}

void statement::Text2_MouseMove(int, int, float, float)
{
    Text2.setMousePointer(kIBeam);
}
