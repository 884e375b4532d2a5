#pragma once
// The whole program started in a fresh game folder, as a new process would
// be, with players that log their commands instead of sounding.
#include "GameFolder.h"
#include "RecordingPlayer.h"
#include "app/MenuForm.h"
#include "app/Module1.h"
#include "app/Screens.h"
#include "forms/Fonts.h"
#include "media/DecodePool.h"
#include "media/Pictures.h"
#include "roulette/SlotForm.h"
#include "settings/SettingsForm.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTest>

struct GameSession {
    GameFolder folder;
    QStringList cues;
    QStringList loads; // every picture file read, relative to the game folder
    QMutex loadsMutex; // decoders may read on their own threads
    int playersMade = 0;

    // decodeThreads: workers of the decoder pool. With none (the default)
    // every picture is read on this thread where it is put, in a fixed order.
    explicit GameSession(int decodeThreads = 0)
    {
        using namespace Module1;
        DecodePool::setSharedThreads(decodeThreads);
        forms::installLook(); // as the program's main does
        SpinIndex = RangeFirst = RangeLast = CountdownSteps = TargetIndex = 0;
        PictureFolderNo = TopRowFolderNo = CheckGuard = 0;
        AppDir.clear();
        PictureDir.clear();
        TopRowDir.clear();
        // A slot screen makes its three players in order: MMControl1, 2, 3.
        SetPlayerFactory(RecordingPlayerFactory(cues, playersMade));
        SetPictureLoader([this](const QString& path, QSize size) {
            const QString relative = QDir(folder.path()).relativeFilePath(path);
            {
                QMutexLocker lock(&loadsMutex);
                loads.append(relative);
            }
            return LoadPictureFile(path, size);
        });
        StartUp(folder.path());
    }
    ~GameSession()
    {
        Screens::destroyAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetPlayerFactory({});
        SetPictureLoader({});
        DecodePool::setSharedThreads(DecodePool::MachineCores);
    }

    static SettingsForm& settings() { return Screens::settings().get(); }
    static SlotForm& slot() { return Screens::slot().get(); }
    static MenuForm& menu() { return Screens::menu().get(); }

    // Names of the screens that are loaded and visible.
    static QStringList visibleScreens()
    {
        QStringList names;
        if (Screens::menu().isLoaded() && Screens::menu().loadedForm()->isVisible())
            names << QStringLiteral("メニュー");
        if (Screens::settings().isLoaded() && Screens::settings().loadedForm()->isVisible())
            names << QStringLiteral("設定");
        if (Screens::slot().isLoaded() && Screens::slot().loadedForm()->isVisible())
            names << QStringLiteral("スロット");
        return names;
    }

    // For a _data table: a "screen" column with a row for each screen, named
    // as visibleScreens() names it.
    static void screenRows()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("menu") << QStringLiteral("メニュー");
        QTest::newRow("settings") << QStringLiteral("設定");
        QTest::newRow("slot") << QStringLiteral("スロット");
    }

    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void type(QWidget* widget, QChar c)
    {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};
