/*
 * Returns a null string for other contexts, on which Qt tries the next installed translator and
 * finally shows the source text.
 */
#include "catalogue.h"

#include <cstring>

Catalogue::Catalogue(QObject* parent)
    : QTranslator(parent)
{
}

QString Catalogue::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    if (!context || (std::strcmp(context, "QLabel") != 0 && std::strcmp(context, "QToolButton") != 0))
        return QString();
    return QTranslator::translate(context, sourceText, disambiguation, n);
}
