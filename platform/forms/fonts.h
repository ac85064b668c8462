#pragma once

namespace forms {

// Points fontconfig at the alias file shipped beside the programs (fonts.conf in the program
// folder), which maps the Windows font names the programs ask for (宋体, 隶书, 楷体_GB2312, ...) to
// installed fonts. Call before QApplication is created; does nothing when FONTCONFIG_FILE is
// already set or the file is not there. Returns whether it set it.
bool useShippedFontAliases();

} // namespace forms
