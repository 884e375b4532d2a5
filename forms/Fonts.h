#pragma once
// The Japanese fonts the screens are designed with, mapped to the fonts of
// this system: ＭＳ ゴシック → IPAGothic, ＭＳ Ｐゴシック → IPAPGothic, with
// Noto Sans CJK JP as the fallback for both.
#include <QFont>
#include <QString>

namespace forms {

QFont designFont(const QString& designName, double points, bool bold = false);
// The windows' default font (ＭＳ Ｐゴシック 9 pt).
QFont defaultFont();
// The application's style and default font; call once after QApplication.
void installLook();

} // namespace forms
