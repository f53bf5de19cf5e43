#ifndef OWNRUNTIME_H
#define OWNRUNTIME_H

// Qt's runtime folder for a program that makes its application object itself:
// one of the run's own, removed when it ends, not one Qt leaves in the temp
// folder. Called before the application object exists.

#include <QFile>
#include <QTemporaryDir>

inline void useOwnRuntimeFolder()
{
    static QTemporaryDir runtime;
    if (runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
}

#endif // OWNRUNTIME_H
