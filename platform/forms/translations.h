#pragma once

#include <QLocale>

namespace forms {

// Loads Qt's own translations (the file, font and colour dialogs, the standard buttons) for locale from
// Qt's translations folder (Debian's qt6-translations-l10n) and installs them in the application, as Qt
// programs on Linux do. Call after the application object exists. Returns whether a translation was
// installed; an English locale, or a locale Qt has no translation for, installs none.
bool installQtTranslations(const QLocale &locale = QLocale());

} // namespace forms
