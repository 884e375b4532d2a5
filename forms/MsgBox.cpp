/*
 * Shows a modal warning with a single OK button and the given title and text, and blocks until it
 * closes.
 */
#include "forms/MsgBox.h"

#include <QMessageBox>

namespace forms {

void WarningBox(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("WarningBox"));
    box.exec();
}

} // namespace forms
