#pragma once
// A window as the X server shows it, read back once it has drawn.
#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

inline QImage grab(QWidget* window)
{
    QCoreApplication::processEvents();
    QTest::qWait(150); // let the X server draw
    return window->screen()->grabWindow(window->winId()).toImage();
}
