/*
 * Turns a stored colour value into a QColor: values with the top bit set take a colour from the
 * application palette, and all others are unpacked from their low three bytes.
 */
#include "forms/VbColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace forms {

QColor vbColor(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette palette = QGuiApplication::palette();
        // The low byte picks the palette role; any index not listed falls back to Window.
        switch (value & 0xFF) {
        case 0x0D: return palette.color(QPalette::Highlight);
        case 0x0F: return palette.color(QPalette::Button);
        case 0x12: return palette.color(QPalette::ButtonText);
        case 0x05: return palette.color(QPalette::Window);
        case 0x08: return palette.color(QPalette::WindowText);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red is the lowest byte and blue the third; for example, 0x00FF8000 gives red 0, green 128
    // and blue 255.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace forms
