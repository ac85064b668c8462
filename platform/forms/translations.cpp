/*
 * Loads Qt's qtbase translation for a locale and installs it, owned by the application object.
 */
#include "platform/forms/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace forms {

bool installQtTranslations(const QLocale &locale)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    // A translator that failed to load or to install is deleted rather than left attached to the
    // application.
    delete translator;
    return false;
}

} // namespace forms
