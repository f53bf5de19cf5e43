#ifndef CATALOGUE_H
#define CATALOGUE_H

#include <QTranslator>

// The translator the program installs. It answers only the contexts that the
// code translates its texts in, QLabel and QToolButton; a form's own context
// is never looked up at run time. Forms therefore keep their source captions
// whenever they are built, before or after a catalogue is loaded, and their
// language handlers set the rest.
class Catalogue : public QTranslator
{
    Q_OBJECT

public:
    explicit Catalogue(QObject* parent = nullptr);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};

#endif // CATALOGUE_H
