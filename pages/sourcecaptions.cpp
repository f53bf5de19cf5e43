#include "sourcecaptions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

namespace {

// Reports itself empty, so installing it causes no language change; it is
// put at the head of the list for each build, ahead of any catalogue
// installed since. Removing a translator would announce a language change,
// so it stays installed, inactive.
class SourceTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return true; }
    QString translate(const char*, const char* sourceText, const char* = nullptr, int = -1) const override
    {
        return active && sourceText ? QString::fromUtf8(sourceText) : QString();
    }
    bool active = false;
};

} // namespace

void SourceCaptions::build(bool sourceOnly, const std::function<void()>& build)
{
    if (!sourceOnly || !QCoreApplication::instance()) {
        build();
        return;
    }
    static QPointer<SourceTranslator> translator;
    if (!translator)
        translator = new SourceTranslator;
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator);
    translator->active = true;
    build();
    translator->active = false;
}
