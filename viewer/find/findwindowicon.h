#pragma once

#include <QImage>

// The find window's icon: a magnifying glass over a page of text, drawn here.
QImage findWindowIcon();
