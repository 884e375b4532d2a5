#pragma once
// What every fuzz target shares: the input as bytes, a check that stops the
// run with its reason, and Qt started for the targets that read pictures.
#include <QByteArrayView>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzTarget {

inline QByteArrayView bytes(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken promise: says which and aborts, which libFuzzer keeps as a finding.
inline void require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

// Image format plugins are found through the application object. Broken files
// are the whole point here: the decoders' complaints about them would only
// flood the log.
inline void startQt(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
}

} // namespace FuzzTarget
