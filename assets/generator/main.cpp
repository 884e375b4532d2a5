// pp_make_assets <outdir>
// Writes the game's pictures, sounds and decorations below <outdir>:
//   img/n.jpg, img1/..img3/n0.jpg..n9.jpg, sound/*.wav, decorations/d1..d4.gif
// The output is deterministic: running it twice gives identical files.
#include "DecorationArt.h"
#include "Pictures.h"
#include "Sounds.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts need a GUI application

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: pp_make_assets <outdir>\n");
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    struct Step {
        const char *what;
        bool ok;
    };
    const Step steps[] = {
        {"pictures", pictures::writeAll(out.path())},
        {"sounds", sounds::writeAll(out.filePath(QStringLiteral("sound")))},
        {"decorations", decorations::writeAll(out.filePath(QStringLiteral("decorations")))},
    };
    int status = 0;
    for (const Step &s : steps) {
        if (!s.ok) {
            std::fprintf(stderr, "pp_make_assets: writing %s failed\n", s.what);
            status = 1;
        }
    }
    if (status == 0)
        std::printf("assets written to %s\n", qPrintable(QDir::cleanPath(out.absolutePath())));
    return status;
}
