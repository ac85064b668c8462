// Handlers of the launcher window that do nothing yet: the menus, links, layout, clock and picture show
// come in files of their own, each taking its handlers out of this file.
#include "launcher/main.h"

namespace launcher {

void main::Command1_Click(int) {}
void main::Command1_MouseDown(int, int, int, float, float) {}
void main::Command1_MouseMove(int, int, int, float, float) {}
void main::Form_MouseMove(int, int, float, float) {}
void main::Form_Unload(int &) {}
void main::Image1_Click() {}
void main::Label1_Click(int) {}
void main::Label1_DblClick(int) {}
void main::Label2_Click() {}
void main::Label3_Click() {}
void main::meunLab2_Click(int) {}
void main::Image1_DblClick() {}
void main::Image1_MouseDown(int, int, float, float) {}
void main::Image1_MouseMove(int, int, float, float) {}
void main::Image1_MouseUp(int, int, float, float) {}
void main::Form_Resize() {}
void main::meunLab2_MouseMove(int, int, int, float, float) {}
void main::Picture1_Click() {}
void main::Picture3_Click() {}
void main::Timer1_Timer() {}
void main::TreeView1_MouseDown(int, int, float, float) {}
void main::TreeView1_MouseMove(int, int, float, float) {}
void main::TreeView1_MouseUp(int, int, float, float) {}
void main::TreeView1_NodeClick(forms::Node &) {}
void main::OpenLink(const QString &) {}
void main::LayoutMenus() {}

} // namespace launcher
