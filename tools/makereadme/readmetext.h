#pragma once

// The words of the help file, kept apart from the PDF writing.

#include <QString>

QString readmeTitle();
QString readmeHtml();
