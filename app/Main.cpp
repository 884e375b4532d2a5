#include "app/MenuForm.h"
#include "app/Module1.h"
#include "app/Screens.h"
#include "settings/SettingsForm.h"

#include <QCoreApplication>

namespace Module1 {

void Main()
{
    StartUp(QCoreApplication::applicationDirPath());
}

void StartUp(const QString& exeDir)
{
    CheckGuard = 0;
    AppDir = DirWithSeparator(exeDir);
    PictureFolderNo = 1;
    PictureDir = FolderPath(PictureFolderNo);
    // The first touch of the settings screen loads it, hidden, before the write.
    Screens::settings()->Text1(3).setText(QStringLiteral("2"));
    TopRowFolderNo = 2;
    TopRowDir = FolderPath(TopRowFolderNo);
    Screens::settings()->Text1(0).setText(QStringLiteral("0"));
    RangeFirst = 0;
    Screens::settings()->Text1(1).setText(QStringLiteral("9"));
    RangeLast = 9;
    Screens::settings()->Text1(2).setText(QStringLiteral("5"));
    CountdownSteps = 5;
    for (int i = 0; i < 10; ++i) {
        CheckGuard = 1;
        Screens::settings()->Check1(i).setValue(0);
        CheckGuard = 0;
        Screens::settings()->Check1(i).setVisible(true);
    }
    Screens::menu().load();
    Screens::menu().show();
}

} // namespace Module1
