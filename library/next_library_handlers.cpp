// Handlers of the catalogue tree, previous and next, the current record and node links that are not built
// yet: empty, so that the window can wire them. Each goes when its real definition lands.
#include "viewer/window/statement.h"

void statement::Command28_Click()
{
}

void statement::Command1_Click()
{
}

void statement::Command2_Click()
{
}

void statement::BuildCatalogueTree()
{
}

void statement::SaveNodeOpenState(forms::Node &)
{
}

void statement::TreeView1_Expand(forms::Node &)
{
}

void statement::TreeView1_Collapse(forms::Node &)
{
}

void statement::TreeView1_MouseDown(int, int, float, float)
{
}

void statement::TreeView1_NodeClick(forms::Node &)
{
}

void statement::TreeView1_MouseMove(int, int, float, float)
{
}

void statement::TreeView1_AfterLabelEdit(int &, QString &)
{
}

void statement::ShowNodePicture()
{
}

void statement::OpenNodeLink()
{
}

void statement::ExtractLinkedFile()
{
}

void statement::HandOffLibrary(const QString &)
{
}
