/*
 * Gives the installed test shell when set, otherwise one desktop XdgShell made on first use.
 */
#include "platform/system/shell.h"

#include "platform/system/xdgshell.h"

namespace sys {

namespace {
Shell *g_shell = nullptr;
}

Shell::~Shell() = default;

Shell &shell()
{
    static XdgShell desktop;
    return g_shell ? *g_shell : desktop;
}

void setShell(Shell *replacement)
{
    g_shell = replacement;
}

} // namespace sys
