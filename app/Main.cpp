#include "app/MenuForm.h"
#include "app/Module1.h"
#include "app/PictureCounts.h"
#include "app/Screens.h"
#include "media/Pictures.h"
#include "media/PicturesAhead.h"
#include "settings/ApplyRules.h"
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
    // Start-up shows eleven previews: preview 0 at the settings screen's own
    // load (its range boxes are still blank), then the menu's ten. Their
    // decodes begin now, so that building the screens and decoding share the
    // cores; each load below still puts its pictures in its own order.
    const QSize previewSize = SettingsForm::PreviewDecodeSize();
    PicturesAhead previews;
    previews.expect(PicturePath(PictureDir, 0), previewSize);
    for (int i = 0; i < PicturesPerFolder; ++i)
        previews.expect(PicturePath(PictureDir, qint16(i)), previewSize);
    // The first touch of the settings screen loads it, hidden, before the write.
    Screens::settings()->Text1(3).setText(SettingDefaults::TopRow);
    TopRowFolderNo = 2;
    TopRowDir = FolderPath(TopRowFolderNo);
    Screens::settings()->Text1(0).setText(SettingDefaults::First);
    RangeFirst = 0;
    Screens::settings()->Text1(1).setText(SettingDefaults::Last);
    RangeLast = PicturesPerFolder - 1;
    Screens::settings()->Text1(2).setText(SettingDefaults::Countdown);
    CountdownSteps = 5;
    for (int i = 0; i < Screens::settings()->Check1.count(); ++i) {
        CheckGuard = 1;
        Screens::settings()->Check1(i).setValue(0);
        CheckGuard = 0;
        Screens::settings()->Check1(i).setVisible(true);
    }
    Screens::menu().load();
    Screens::menu().show();
}

} // namespace Module1
