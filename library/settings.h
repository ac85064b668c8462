#pragma once

#include <QString>

namespace library {

// The program's three settings: the database passwords tried in order when
// a library is opened, and the library password that asks for nothing.
// Nothing is stored; the values below are what the program starts with.
struct Settings
{
    QString firstDatabasePassword = QStringLiteral("47385302");
    QString secondDatabasePassword = QStringLiteral("83574730");
    QString defaultLibraryPassword = QStringLiteral("7395");
};

// The settings in force for this process.
const Settings &settings();
// Replaces them (tests, or a caller that knows better); never written to disk.
void setSettings(const Settings &settings);

} // namespace library
