// Language, note-font and help handlers that are not built yet: empty, so that the window can wire them.
// Each goes when its real definition lands.
#include "viewer/window/statement.h"

void statement::Combo1_Click()
{
}

void statement::ApplyLanguage()
{
}

void statement::Command22_Click()
{
}

void statement::Combo2_Change()
{
}

void statement::Combo2_Click()
{
}

void statement::Combo3_Change()
{
}

void statement::Combo3_Click()
{
}

void statement::Command10_Click()
{
}
