#pragma once
// A modal warning with one OK button; returns when the player closes it.
#include <QString>

class QWidget;

namespace forms {

void WarningBox(QWidget* parent, const QString& text, const QString& title);

} // namespace forms
